#include "sketches/stage/SketchSaver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));

SketchSaver::Shape triangle()
{
    SketchSaver::Shape shape;
    shape.name = QStringLiteral("top");
    shape.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shape.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    shape.indices = {0, 1, 2};
    shape.color = {0.5f, 0.2f, 0.1f};
    return shape;
}

QImage picture()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

// Runs a program; its output, or none when it failed or is missing.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderNames_data();
    void folderNames();
    void savesNeverOverwrite();
    void thePackageIsAStoredZipWithTheSceneFirst();
    void aFolderThatCannotBeWrittenKeepsNothing();
};

void TestSaving::folderNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("slashes and colons") << "Bridge: side/top view" << "Bridge- side-top view";
    QTest::newRow("empty") << "" << "Sketch";
    QTest::newRow("70 characters") << QString(70, u'a') << QString(60, u'a');
    QTest::newRow("control and NUL") << QStringLiteral("a\tb") + QChar(0) + u'c' << "a-b-c";
    // Sixty flags are 480 bytes: cut to whole flags within 200.
    QString flags;
    for (int i = 0; i < 60; ++i)
        flags += QStringLiteral("\U0001F1EB\U0001F1F7");
    QTest::newRow("60 emoji") << flags << flags.left(200 / 8 * 4);
}

void TestSaving::folderNames()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    const QString made = SketchSaver::folderName(title);
    QCOMPARE(made, name);
    QVERIFY(made.toUtf8().size() <= 200);
}

void TestSaving::savesNeverOverwrite()
{
    QTemporaryDir documents;
    QStringList folders;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> folder = SketchSaver::save(documents.path(), QStringLiteral("desk"), QStringLiteral("Desk"),
                                                                QStringLiteral("box({})\n"), {triangle()}, {0, 1, 3}, {},
                                                                picture(), when);
        QVERIFY(folder);
        folders << QFileInfo(*folder).fileName();
    }
    QCOMPARE(folders, (QStringList{QStringLiteral("Desk 2026-03-04 05.06.07"), QStringLiteral("Desk 2026-03-04 05.06.07 2"),
                                   QStringLiteral("Desk 2026-03-04 05.06.07 3")}));
    const QDir first(QDir(documents.path()).filePath(QStringLiteral("Vimsel Sketches/") + folders[0]));
    QCOMPARE(first.entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("model.usdz"), QStringLiteral("picture.png"), QStringLiteral("sketch.js")}));
    QFile program(first.filePath(QStringLiteral("sketch.js")));
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), QByteArray("box({})\n"));
    // Only the folders themselves: nothing half made beside them.
    QCOMPARE(QDir(QDir(documents.path()).filePath(QStringLiteral("Vimsel Sketches")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             3);
    const std::optional<QString> png = run(QStringLiteral("pngcheck"), {first.filePath(QStringLiteral("picture.png"))});
    if (!png && qEnvironmentVariableIsEmpty("CI"))
        QSKIP("pngcheck is not installed");
    QVERIFY(png && png->contains(QLatin1String("OK")));
}

void TestSaving::thePackageIsAStoredZipWithTheSceneFirst()
{
    QTemporaryDir folder;
    const QByteArray scene = SketchSaver::usda({triangle()}, {0, 1, 3}, {});
    QVERIFY(scene.startsWith("#usda 1.0\n"));
    QVERIFY(scene.contains("UsdPreviewSurface"));
    QVERIFY(scene.contains("def Camera"));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("model.usdz"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SketchSaver::usdz({{QStringLiteral("model.usda"), scene}, {QStringLiteral("b.png"), QByteArray(5, 'x')}}));
    file.close();
    const QString check = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "infos = z.infolist()\n"
        "assert infos[0].filename == 'model.usda'\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "for i in infos:\n"
        "    assert i.compress_type == zipfile.ZIP_STORED\n"
        "    start = i.header_offset + 30 + len(i.filename) + int.from_bytes(raw[i.header_offset + 28:i.header_offset + 30], 'little')\n"
        "    assert start % 64 == 0, start\n"
        "    assert raw[start:start + i.file_size] == z.read(i.filename)\n"
        "print('ok')\n");
    const std::optional<QString> out = run(QStringLiteral("python3"), {QStringLiteral("-c"), check, path});
    QCOMPARE(out.value_or(QString()).trimmed(), QStringLiteral("ok"));
}

void TestSaving::aFolderThatCannotBeWrittenKeepsNothing()
{
    QTemporaryDir documents;
    // A file where the sketches' folder would be.
    QFile blocker(QDir(documents.path()).filePath(QStringLiteral("Vimsel Sketches")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!SketchSaver::save(documents.path(), QStringLiteral("desk"), QStringLiteral("Desk"), QStringLiteral("box({})"),
                               {triangle()}, {}, {}, std::nullopt, when));
    QVERIFY(!SketchSaver::save(QString(), QStringLiteral("desk"), QStringLiteral("Desk"), QStringLiteral("box({})"),
                               {triangle()}, {}, {}, std::nullopt, when));
    QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

QTEST_GUILESS_MAIN(TestSaving)
#include "tst_saving.moc"
