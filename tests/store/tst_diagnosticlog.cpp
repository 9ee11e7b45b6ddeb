/*
 * Exercises DiagnosticLog by writing through it, flushing, and then reading the file back from
 * disk. Each test makes its own folder and log object, so no state passes between them. Apart from
 * the line format, they cover what the log does when its path cannot be used as it is: a missing
 * folder, something else in the file's place, a file at its size limit or one with a loose mode.
 */
#include "FileModes.h"
#include "TempDataFolder.h"
#include "store/DiagnosticLog.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <vector>

using namespace vimsel;

class TestDiagnosticLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void missingFolderDropsLinesUntilItExists();
    void concurrentWritersGiveWholeLines();
    void rotatesPastTheLimit();
    void oddEntryInPlaceOfTheLog_data();
    void oddEntryInPlaceOfTheLog();
    void looseModeIsTightened();
};

void TestDiagnosticLog::lines_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected"); // physical lines after the time stamp

    QTest::newRow("plain") << "launch: started" << QStringList{" launch: started"};
    // An empty message still produces a line: the stamp and the separating space.
    QTest::newRow("empty") << "" << QStringList{" "};
    // The line feed is written through as it is, so the second physical line carries no stamp.
    QTest::newRow("line feed inside") << "talk: a\nb" << QStringList{" talk: a", "b"};
}

void TestDiagnosticLog::lines()
{
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    test::TempDataFolder folder;
    DiagnosticLog log(folder.file("diagnostics.log"));
    log.write(message);
    log.flush();

    const QString content = QString::fromUtf8(folder.readFile("diagnostics.log"));
    QVERIFY(content.endsWith('\n'));
    // The final line feed is cut off first, as split() would otherwise add an empty last piece and
    // upset the count.
    QStringList lines = content.chopped(1).split('\n');
    QCOMPARE(lines.size(), expected.size());
    // Matches a stamp such as 2025-03-14T09:26:53Z. The space after it is not part of the match,
    // which is why the expected first lines begin with one.
    static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
    const QRegularExpressionMatch match = stamp.match(lines[0]);
    QVERIFY(match.hasMatch());
    lines[0] = lines[0].mid(match.capturedLength());
    QCOMPARE(lines, expected);
}

// The log object outlives the missing folder: the same object has to start writing once the folder
// appears. The count of one line feed shows that "lost" was dropped and not held back for later.
void TestDiagnosticLog::missingFolderDropsLinesUntilItExists()
{
    test::TempDataFolder folder;
    const QString sub = folder.file("later");
    DiagnosticLog log(sub + "/diagnostics.log");
    log.write("lost");
    log.flush();
    QVERIFY(!QFile::exists(sub + "/diagnostics.log"));
    QVERIFY(QDir().mkpath(sub));
    log.write("kept");
    log.flush();
    QFile file(sub + "/diagnostics.log");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.endsWith(" kept\n"));
    QCOMPARE(content.count('\n'), 1);
}

void TestDiagnosticLog::concurrentWritersGiveWholeLines()
{
    test::TempDataFolder folder;
    DiagnosticLog log(folder.file("diagnostics.log"));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        // `t` is captured by value because the loop changes it, and `log` by reference, so the
        // threads must be waited for before the log goes out of scope.
        threads.emplace_back(QThread::create([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.write(QStringLiteral("test: writer %1 line %2 ").arg(t).arg(i) + QString(40, 'x'));
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    log.flush();
    const QList<QByteArray> lines = folder.readFile("diagnostics.log").split('\n');
    // 8 writers with 200 lines each give 1600 lines, and split() adds one empty piece after the
    // last line feed, so 1601.
    QCOMPARE(lines.size(), 8 * 200 + 1);
    // Anchored at both ends, so two messages mixed within one physical line do not match. The
    // order of lines between writers is left open.
    static const QRegularExpression whole("^\\S+Z test: writer \\d line \\d+ x{40}$");
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
}

// A line here is a 20 byte stamp, a space, the message and a line feed: 85 bytes for a one-digit
// number and 86 for two digits. The 30 lines come to 2570 bytes against a limit of 1000, so the
// log has to rotate more than once. The newest line must be in the current file, and the ".1" file
// must hold something older.
void TestDiagnosticLog::rotatesPastTheLimit()
{
    test::TempDataFolder folder;
    DiagnosticLog log(folder.file("diagnostics.log"), 1000);
    for (int i = 0; i < 30; ++i)
        log.write(QStringLiteral("test: line %1 ").arg(i) + QString(50, 'y'));
    log.flush();
    const QByteArray current = folder.readFile("diagnostics.log");
    const QByteArray previous = folder.readFile("diagnostics.log.1");
    QVERIFY(current.size() <= 1000);
    QVERIFY(!previous.isEmpty());
    QVERIFY(current.contains("line 29 "));
    // A rotation has to fall between lines, leaving neither a stray line feed at the start nor a
    // cut line at the end.
    QVERIFY(!current.startsWith('\n') && current.endsWith('\n'));
}

void TestDiagnosticLog::oddEntryInPlaceOfTheLog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("folder") << "folder";
}

// Whatever occupies the path, the message is given up: a link must not be followed to write into
// its target, nor to create a missing one. For the FIFO and the folder the main point is that
// write() and flush() return at all.
void TestDiagnosticLog::oddEntryInPlaceOfTheLog()
{
    QFETCH(QString, kind);
    test::TempDataFolder folder;
    const QString path = folder.file("diagnostics.log");
    const QString outside = folder.file("elsewhere.txt");
    folder.writeFile("elsewhere.txt", "theirs\n");
    // This FIFO has no reader, and a plain blocking open for writing would wait for one forever.
    if (kind == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == "link")
        QVERIFY(QFile::link(outside, path));
    else if (kind == "dangling link")
        QVERIFY(QFile::link(outside + ".missing", path));
    else
        QVERIFY(QDir().mkpath(path));

    DiagnosticLog log(path);
    log.write("dropped");
    log.flush(); // returns: nothing waits for a reader of the FIFO
    QCOMPARE(folder.readFile("elsewhere.txt"), QByteArray("theirs\n"));
    // Writing through the dangling link would have created this file.
    QVERIFY(!QFileInfo::exists(outside + ".missing"));
}

// An existing log readable by others (0644) must end up as 0600 with its old content still in
// front, so the mode is changed without starting the file anew.
void TestDiagnosticLog::looseModeIsTightened()
{
    test::TempDataFolder folder;
    folder.writeFile("diagnostics.log", "old line\n");
    // Set explicitly, since the mode a new file gets depends on how it is created and on the
    // umask.
    QVERIFY(::chmod(QFile::encodeName(folder.file("diagnostics.log")).constData(), 0644) == 0);
    DiagnosticLog log(folder.file("diagnostics.log"));
    log.write("new line");
    log.flush();
    QCOMPARE(test::fileMode(folder.file("diagnostics.log")), 0600);
    QVERIFY(folder.readFile("diagnostics.log").startsWith("old line\n"));
}

QTEST_GUILESS_MAIN(TestDiagnosticLog)
#include "tst_diagnosticlog.moc"
