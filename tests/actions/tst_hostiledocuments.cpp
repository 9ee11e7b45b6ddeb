// Crafted documents whose text would grow without bound, each read in a
// child process under an address-space ceiling: it must end within a
// second of processor time, grow by less than 200 MiB, and give its text
// cut or no text at all. Then the things that are no files at all, named
// like documents: a FIFO, a device, a link and a folder, refused at once
// in a selection and in a drop.

#include "actions/documents/ActiveDocument.h"
#include "actions/documents/OfficeText.h"

#include "DocumentFixtures.h"
#include "FakeFileManagerView.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace vimsel;

namespace {

constexpr qint64 growthLimitKiB = 200 * 1024;

// `--read <file>`: reads the file for a prompt under an address-space
// ceiling of what the process holds now plus the growth limit, and prints
// "cut", "whole" or "none", the processor milliseconds and the growth of
// its resident memory in KiB.
int readUnderCeiling(const char* path)
{
    const ActiveDocument reader(ActiveDocument::Services{});
    const qint64 resident = test::statusKiB("VmRSS:");
    const rlim_t ceiling = rlim_t(test::statusKiB("VmSize:") + growthLimitKiB) * 1024;
    const rlimit limit{ceiling, ceiling};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    const auto document = reader.readText(QString::fromLocal8Bit(path), 30000);
    rusage used {};
    ::getrusage(RUSAGE_SELF, &used);
    const qint64 cpu = qint64(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000
                       + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
    const char* outcome = !document ? "none" : document->truncated ? "cut" : "whole";
    std::printf("%s %lld %lld\n", outcome, static_cast<long long>(cpu),
                static_cast<long long>(test::statusKiB("VmHWM:") - resident));
    return 0;
}

} // namespace

class HostileDocumentsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::makeDocumentFixtures(m_dir.path(), {QStringLiteral("hostile")}))
            VIMSEL_MISSING_PREREQUISITE("python3 could not make the hostile fixtures");
        QVERIFY(QDir().mkpath(path(QStringLiteral("shown"))));
    }

    void readsEndSmallAndCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("outcome");
        QTest::newRow("cells in the first and last column of every row") << "wide-rows.xlsx" << QByteArray("cut");
        QTest::newRow("800,000 runs of 1,000 blanks") << "spaces.odt" << QByteArray("cut");
        QTest::newRow("a cell repeated across and down") << "repeated.odt" << QByteArray("cut");
        QTest::newRow("2 million nested tables") << "nested.docx" << QByteArray("none");
        QTest::newRow("an element of 40,000 attributes") << "attributes.docx" << QByteArray("none");
        QTest::newRow("an element of 40,000 attributes past the text read") << "attributes-late.docx"
                                                                            << QByteArray("cut");
        QTest::newRow("plain rows of as much text") << "plain-rows.xlsx" << QByteArray("cut");
    }

    void readsEndSmallAndCut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, outcome);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path(name)});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> report = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(report.size(), 3);
        QCOMPARE(report.at(0), outcome);
        QVERIFY2(report.at(1).toLongLong() < 1000, report.at(1).constData());
        QVERIFY2(report.at(2).toLongLong() < growthLimitKiB, report.at(2).constData());
    }

    // Named like documents, none of them a regular file.
    void notFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("FIFO") << "pipe.pdf";
        QTest::newRow("device") << "zero.txt";
        QTest::newRow("link to a device") << "zero-link.docx";
        QTest::newRow("link to a file") << "notes-link.txt";
        QTest::newRow("folder") << "folder.png";
        QTest::newRow("FIFO in a text-file's name") << "pipe.txt";
    }

    void notFilesAreRefusedAtOnce()
    {
        QFETCH(QString, name);
        const QDir shown(path(QStringLiteral("shown")));
        if (!QFile::exists(shown.filePath(QStringLiteral("notes.txt")))) {
            QFile notes(shown.filePath(QStringLiteral("notes.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("the notes");
            notes.close();
            for (const char* fifo : {"pipe.pdf", "pipe.txt"})
                QCOMPARE(::mkfifo(QFile::encodeName(shown.filePath(QString::fromLatin1(fifo))).constData(), 0600), 0);
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), shown.filePath(QStringLiteral("zero-link.docx"))));
            QVERIFY(QFile::link(shown.filePath(QStringLiteral("notes.txt")), shown.filePath(QStringLiteral("notes-link.txt"))));
            QVERIFY(shown.mkdir(QStringLiteral("folder.png")));
            // A device node of our own where we may make one, else the system's.
            if (::mknod(QFile::encodeName(shown.filePath(QStringLiteral("zero.txt"))).constData(), S_IFCHR | 0600,
                        makedev(1, 5)) != 0)
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), shown.filePath(QStringLiteral("zero.txt"))));
        }
        test::FakeFileManagerView files;
        files.show(shown.path(), {name});
        ActiveDocument documents(ActiveDocument::Services{&files, nullptr, {}});
        QElapsedTimer took;
        took.start();
        // In the selection: not even a candidate.
        QVERIFY(documents.fileManagerSelection(2).isEmpty());
        QVERIFY(documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000).isEmpty());
        // Dropped: the read refuses it.
        QVERIFY(!documents.readText(shown.filePath(name), 30000));
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
        // The next question reads a real file.
        files.show(shown.path(), {name, QStringLiteral("notes.txt")});
        const QList<ActiveDocument::Document> read
            = documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.front().text, QStringLiteral("the notes"));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--read") == 0)
        return readUnderCeiling(argv[2]);
    QCoreApplication app(argc, argv);
    HostileDocumentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostiledocuments.moc"
