// A release folder laid out as the release archive's is: a copy of this
// program as its bin/vimsel finds the reaper and the sketch runner beside
// it there, a sketch runs through that runner, and a PDF reads and a 3-D
// geometry is made through the modules beside it.

#include "boards/geometry/GeometryModule.h"
#include "kit/pdf/PdfDocument.h"
#include "platform/ChildProcess.h"
#include "sketches/SandboxedSketchRuntime.h"

#include "TestPaths.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace vimsel;

class TestReleaseTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theProgramsItRunsAreFoundBesideIt();
};

void TestReleaseTree::theProgramsItRunsAreFoundBesideIt()
{
    QTemporaryDir root;
    const QString tree = root.filePath(QStringLiteral("Vimsel"));
    const QString json = root.filePath(QStringLiteral("release.json"));
    QFile release(json);
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.write(R"({"version":"1.0.0","build":"1","platform":"linux-x86_64"})");
    release.close();
    QProcess layout;
    layout.start(QStringLiteral(CMAKE_PROGRAM),
                 {QStringLiteral("-DTREE=") + tree, QStringLiteral("-DPROGRAM=") + QCoreApplication::applicationFilePath(),
                  QStringLiteral("-DREAPER=") + vimsel::test::builtFile("VIMSEL_TEST_REAPER"), QStringLiteral("-DSKETCH_RUNNER=") + vimsel::test::builtFile("SKETCH_RUNNER"),
                  QStringLiteral("-DPDF_MODULE=") + vimsel::test::builtFile("PDF_MODULE"), QStringLiteral("-DGEOMETRY_MODULE=") + vimsel::test::builtFile("GEOMETRY_MODULE"),
                  QStringLiteral("-DRELEASE_JSON=") + json, QStringLiteral("-P"), vimsel::test::projectFile(QStringLiteral("cmake/ReleaseTree.cmake"))});
    QVERIFY(layout.waitForFinished(120000));
    QVERIFY2(layout.exitCode() == 0, layout.readAllStandardError().constData());

    QProcess run;
    run.start(QDir(tree).filePath(QStringLiteral("bin/vimsel")), {QStringLiteral("--in-release")});
    QVERIFY(run.waitForFinished(120000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    const QString libexec = QFileInfo(QDir(tree).filePath(QStringLiteral("libexec/vimsel"))).canonicalFilePath();
    QCOMPARE(run.readAllStandardOutput().trimmed().split('\n'),
             QList<QByteArray>({QFile::encodeName(libexec + QStringLiteral("/vimsel-reaper")),
                                QFile::encodeName(libexec + QStringLiteral("/vimsel-sketch-runner")), "1 part",
                                "Read beside the program", "vimsel::MeshGeometry"}));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The reaper and the runner this program finds, then the parts a sketch
    // made through that runner.
    if (argc == 2 && qstrcmp(argv[1], "--in-release") == 0) {
        const auto canonical = [](const QString& path) {
            return QFile::encodeName(QFileInfo(path).canonicalFilePath());
        };
        std::printf("%s\n%s\n", canonical(platform::ChildProcess::reaperPath()).constData(),
                    canonical(SandboxedSketchRuntime::defaultRunnerPath()).constData());
        QMutex lock;
        int parts = 0;
        QSemaphore finished;
        {
            SandboxedSketchRuntime runtime([&](const SketchEvent& event) {
                QMutexLocker locker(&lock);
                parts += event.as<SketchEvent::Part>() ? 1 : 0;
            });
            runtime.feed(QStringLiteral("sphere({r: 1})\n"));
            runtime.finish([&finished] { finished.release(); });
            if (!finished.tryAcquire(1, 120000))
                return 1;
        }
        std::printf("%d part%s\n", parts, parts == 1 ? "" : "s");
        // A page in one of the standard fonts; poppler mends the missing
        // cross-reference table.
        const std::unique_ptr<PdfDocument> pdf = PdfDocument::fromData(
            "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 400 100] /Contents 4 0 R"
            " /Resources << /Font << /F1 5 0 R >> >> >> endobj\n"
            "4 0 obj << /Length 52 >> stream\nBT /F1 18 Tf 20 40 Td (Read beside the program) Tj ET\nendstream endobj\n"
            "5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
            "trailer << /Root 1 0 R >>\n%%EOF\n");
        std::printf("%s\n", pdf ? pdf->pageText(0).trimmed().toUtf8().constData() : "no PDF");
        const std::unique_ptr<QObject> geometry(vimsel_mesh_geometry_new());
        std::printf("%s\n", geometry ? geometry->metaObject()->className() : "no geometry");
        return 0;
    }
    TestReleaseTree test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_releasetree.moc"
