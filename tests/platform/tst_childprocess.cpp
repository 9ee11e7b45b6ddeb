// Every child runs under the reaper: the program still gets only
// descriptors 0-2, a group and session apart from ours and a parent-death
// signal; its whole tree, a grandchild in a session of its own included,
// ends when the program exits, when the child is stopped or killed and when
// Vimsel ends, however it ends; and the reaper is found beside the program
// in a release folder as in the build tree. The desktop's opener is given
// only absolute addresses that cannot read as options, and from outside
// only web, mail, music and note addresses and files that open without
// running.

#include "platform/ChildProcess.h"

#include "OpenerStandIn.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using platform::ChildProcess;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The fields of /proc/<pid>/stat after the short name: state, parent,
// group, session...
QList<QByteArray> statOf(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

bool isGone(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    const QList<QByteArray> fields = statOf(pid);
    return !fields.isEmpty() && fields.first() == "Z";
}

ChildProcess::Program shell(const QString& script)
{
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::nullopt, QString()};
}

// A grandchild that leaves the program's group and session, as an MCP
// command's wrapper does, writes its id to `pidFile`; `terms` says whether
// it lets SIGTERM end it.
QString setsidGrandchild(const QString& pidFile, bool terms = true)
{
    return QStringLiteral("( setsid sh -c '%1echo $$ > %2; exec sleep 7703' & ); ")
        .arg(terms ? QString() : QStringLiteral("trap \"\" TERM; "), pidFile);
}

// The id the grandchild wrote.
qint64 grandchildOf(const QString& pidFile)
{
    qint64 pid = 0;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((pid = readAll(pidFile).toLongLong()) > 0, 20000); }();
    return pid;
}

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKeptProgramKeepsTheChildRules();
    void theWholeTreeEnds_data();
    void theWholeTreeEnds();
    void aStopGivesTheTreeItsGrace();
    void theWholeTreeEndsWithVimsel_data();
    void theWholeTreeEndsWithVimsel();
    void aShortRunEndsAtItsLimits();
    void theReaperIsFoundBesideTheProgram_data();
    void theReaperIsFoundBesideTheProgram();
    void theOpenerIsGivenOnlySafeAddresses_data();
    void theOpenerIsGivenOnlySafeAddresses();
};

void TestChildProcess::aKeptProgramKeepsTheChildRules()
{
    // A descriptor of ours that is not close-on-exec, as a careless
    // library would leave one.
    int leaked[2] = {-1, -1};
    QVERIFY(::pipe(leaked) == 0);
    ChildProcess process;
    const bool started = process.start(shell(QStringLiteral("exec sleep 600")), ChildProcess::Channels::none);
    ::close(leaked[0]);
    ::close(leaked[1]);
    QVERIFY(started);
    const qint64 reaper = process.processId();
    const auto programOf = [reaper] {
        return readAll(QStringLiteral("/proc/%1/task/%1/children").arg(reaper)).toLongLong();
    };
    const auto descriptors = [](qint64 pid) {
        QStringList names = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        std::sort(names.begin(), names.end());
        return names;
    };
    QTRY_VERIFY_WITH_TIMEOUT(programOf() > 0 && readAll(QStringLiteral("/proc/%1/comm").arg(programOf())) == "sleep",
                             20000);
    const qint64 program = programOf();
    QCOMPARE(descriptors(program), QStringList({"0", "1", "2"}));
    // The reaper holds none of them, so the output ends with the program.
    QCOMPARE(descriptors(reaper), QStringList());

    const QList<QByteArray> fields = statOf(program);
    QVERIFY(fields.size() > 3);
    QCOMPARE(fields.at(1).toLongLong(), reaper);
    // Group and session are the reaper's, apart from ours.
    QCOMPARE(fields.at(2).toLongLong(), reaper);
    QCOMPARE(fields.at(3).toLongLong(), reaper);
    QVERIFY(fields.at(2).toLongLong() != ::getpgrp());

    // Its parent-death signal: the reaper gone at once, the program goes.
    QVERIFY(::kill(pid_t(reaper), SIGKILL) == 0);
    QVERIFY(process.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(isGone(program), 20000);
}

void TestChildProcess::theWholeTreeEnds_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("how");
    // Once the grandchild is up.
    QTest::newRow("the program exits") << QStringLiteral("while [ ! -s %1 ]; do sleep 0.05; done; exit 0")
                                       << QStringLiteral("exits");
    QTest::newRow("the child is stopped") << QStringLiteral("exec sleep 600") << QStringLiteral("stop");
    QTest::newRow("the child is killed") << QStringLiteral("exec sleep 600") << QStringLiteral("kill");
    QTest::newRow("the child object goes") << QStringLiteral("exec sleep 600") << QStringLiteral("delete");
}

void TestChildProcess::theWholeTreeEnds()
{
    QFETCH(QString, then);
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
    auto process = std::make_unique<ChildProcess>();
    QVERIFY(process->start(shell(setsidGrandchild(pidFile) + then.replace(QStringLiteral("%1"), pidFile)),
                           ChildProcess::Channels::none));
    const qint64 grandchild = grandchildOf(pidFile);
    QVERIFY(grandchild > 0);
    // A wait asked after the end still answers that it ended.
    if (how == u"exits")
        QTRY_VERIFY_WITH_TIMEOUT(!process->isRunning(), 20000);
    else if (how == u"stop")
        process->stop();
    else if (how == u"kill")
        process->kill();
    else if (how == u"delete")
        process.reset();
    if (process)
        QVERIFY(process->waitForFinished(20000));
    // The reaper reaps what it ends before it exits itself; a kill ends
    // the reaper with the rest, and the system reaps them.
    if (how == u"exits" || how == u"stop")
        QVERIFY(isGone(grandchild));
    else
        QTRY_VERIFY_WITH_TIMEOUT(isGone(grandchild), 20000);
}

void TestChildProcess::aStopGivesTheTreeItsGrace()
{
    // One that holds out against SIGTERM goes at the end of the grace.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
    ChildProcess process;
    process.setStopGraceMs(300);
    QVERIFY(process.start(shell(setsidGrandchild(pidFile, false) + QStringLiteral("exec sleep 600")),
                          ChildProcess::Channels::none));
    const qint64 grandchild = grandchildOf(pidFile);
    process.stop();
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(isGone(grandchild));
}

void TestChildProcess::theWholeTreeEndsWithVimsel_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGKILL") << int(SIGKILL);
}

void TestChildProcess::theWholeTreeEndsWithVimsel()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
    QProcess host;
    host.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--host"), setsidGrandchild(pidFile) + QStringLiteral("exec sleep 600")});
    QVERIFY(host.waitForStarted());
    const qint64 grandchild = grandchildOf(pidFile);
    QVERIFY(grandchild > 0 && !isGone(grandchild));
    QVERIFY(::kill(pid_t(host.processId()), signal) == 0);
    QVERIFY(host.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(isGone(grandchild), 20000);
}

void TestChildProcess::aShortRunEndsAtItsLimits()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
    const ChildProcess::Result done = ChildProcess::run(shell(QStringLiteral("echo done")), 20000, 100);
    QCOMPARE(done.exitCode, std::optional<int>(0));
    QCOMPARE(done.output, QByteArray("done\n"));
    QVERIFY(!done.cut);
    // Past its cap: the cap's worth, the program ended there.
    const ChildProcess::Result flood = ChildProcess::run(shell(QStringLiteral("yes")), 20000, 1000);
    QVERIFY(flood.cut && !flood.exitCode);
    QCOMPARE(flood.output.size(), 1000);
    // Past its time, with all it started.
    const ChildProcess::Result slow =
        ChildProcess::run(shell(setsidGrandchild(pidFile) + QStringLiteral("exec sleep 600")), 2000, 100);
    QVERIFY(!slow.exitCode);
    // Killed with the reaper: the system reaps them.
    const qint64 grandchild = grandchildOf(pidFile);
    QTRY_VERIFY_WITH_TIMEOUT(isGone(grandchild), 20000);
    const ChildProcess::Result failed = ChildProcess::run(shell(QStringLiteral("exit 3")), 20000, 100);
    QCOMPARE(failed.exitCode, std::optional<int>(3));
}

void TestChildProcess::theReaperIsFoundBesideTheProgram_data()
{
    QTest::addColumn<bool>("release");
    QTest::newRow("the build tree") << false;
    QTest::newRow("a release folder") << true;
}

// A copy of this program in bin/ of a release folder runs a kept child
// through libexec/vimsel/vimsel-reaper there; the build tree's programs
// find the one built.
void TestChildProcess::theReaperIsFoundBesideTheProgram()
{
    QFETCH(bool, release);
    QTemporaryDir root;
    QString program = QCoreApplication::applicationFilePath();
    QString reaper = QFileInfo(vimsel::test::builtFile("VIMSEL_TEST_REAPER")).canonicalFilePath();
    QVERIFY(QFileInfo(reaper).isExecutable());
    const QString marker = root.filePath(QStringLiteral("reaped"));
    if (release) {
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("bin")))
                && QDir().mkpath(root.filePath(QStringLiteral("libexec/vimsel"))));
        const QString copy = root.filePath(QStringLiteral("bin/vimsel"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
        // Notes that it ran, then reaps as the built one does.
        reaper = root.filePath(QStringLiteral("libexec/vimsel/vimsel-reaper"));
        QFile script(reaper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho ran > '" + QFile::encodeName(marker) + "'\nexec '"
                     + QFile::encodeName(vimsel::test::builtFile("VIMSEL_TEST_REAPER")) + "' \"$@\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcess run;
    run.start(program, {QStringLiteral("--run-kept"), QStringLiteral("echo kept")});
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 0);
    const QList<QByteArray> lines = run.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines, QList<QByteArray>({QFile::encodeName(QFileInfo(reaper).canonicalFilePath()), "kept"}));
    QCOMPARE(readAll(marker), release ? QByteArray("ran") : QByteArray());
}

void TestChildProcess::theOpenerIsGivenOnlySafeAddresses_data()
{
    // "%1" is a folder holding the files named below.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fromOutside");
    QTest::addColumn<bool>("opened");
    using Row = std::tuple<const char*, QString, bool, bool>;
    const Row rows[] = {
        {"an option", QStringLiteral("--manual"), true, false},
        {"a short option", QStringLiteral("-x"), true, false},
        {"an option of Vimsel's own", QStringLiteral("--manual"), false, false},
        {"nothing", QString(), true, false},
        {"a relative path", QStringLiteral("notes.txt"), true, false},
        {"a relative file", QStringLiteral("file:notes.txt"), false, false},
        {"a control character", QStringLiteral("https://example.org/a\u0001b"), true, false},
        {"a bidi override", QStringLiteral("https://example.org/\u202Egpj.exe"), true, false},
        {"a line break in a path", QStringLiteral("https://example.org/a%0Ab"), true, false},
        {"a web address without a host", QStringLiteral("https:///path"), true, false},
        {"another scheme", QStringLiteral("javascript:alert(1)"), true, false},
        {"a file of another computer", QStringLiteral("file://elsewhere/etc/hosts"), true, false},
        {"an executable", QStringLiteral("file://%1/tool"), true, false},
        {"a desktop entry", QStringLiteral("file://%1/start.desktop"), true, false},
        {"a script without its bit", QStringLiteral("file://%1/run"), true, false},
        {"a link to an executable", QStringLiteral("file://%1/looks.txt"), true, false},
        {"a fifo", QStringLiteral("file://%1/pipe"), true, false},
        {"a missing file", QStringLiteral("file://%1/missing.txt"), true, false},
        {"a web page", QStringLiteral("https://example.org/page?q=1"), true, true},
        {"a mail with lines", QStringLiteral("mailto:a@example.org?subject=Hi&body=one%0Atwo"), true, true},
        {"a music search", QStringLiteral("spotify:search:abba"), true, true},
        {"a note", QStringLiteral("obsidian://open?path=%2Fhome%2Fnotes%2Fa.md"), true, true},
        {"a plain file", QStringLiteral("file://%1/notes.txt"), true, true},
        {"a folder", QStringLiteral("file://%1/inside"), true, true},
        {"an executable of Vimsel's own", QStringLiteral("file://%1/tool"), false, true},
        {"a scheme of Vimsel's own", QStringLiteral("settings:privacy"), false, true},
    };
    for (const auto& [name, address, fromOutside, opened] : rows)
        QTest::newRow(name) << address << fromOutside << opened;
}

void TestChildProcess::theOpenerIsGivenOnlySafeAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, fromOutside);
    QFETCH(bool, opened);
    test::OpenerStandIn opener;
    QVERIFY(opener.isReady());
    QTemporaryDir files;
    const auto write = [&](const char* name, const QByteArray& bytes, QFile::Permissions permissions) {
        QFile file(files.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
    };
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(write("notes.txt", "a note\n", plain));
    QVERIFY(write("tool", "#!/bin/sh\ntouch ran\n", plain | QFile::ExeOwner));
    QVERIFY(write("run", "#!/bin/sh\ntouch ran\n", plain));
    QVERIFY(write("start.desktop", "[Desktop Entry]\nType=Application\nName=Start\nExec=touch ran\n", plain));
    QVERIFY(QFile::link(files.filePath("tool"), files.filePath("looks.txt")));
    QCOMPARE(::mkfifo(QFile::encodeName(files.filePath("pipe")).constData(), 0600), 0);
    QVERIFY(QDir(files.path()).mkdir("inside"));
    const QUrl url(QString(address).replace(QStringLiteral("%1"), files.path()));

    // Shared with the openers' callbacks, which may outlive a failed row.
    const auto ended = std::make_shared<int>(0);
    const auto open = [fromOutside, ended](const QUrl& page) {
        const auto heard = [ended](bool) { ++*ended; };
        return fromOutside ? ChildProcess::openOutsideAddress(page, heard) : ChildProcess::openInDesktop(page, heard);
    };
    QCOMPARE(open(url), opened);
    QCOMPARE(ChildProcess::refusal(url, fromOutside ? ChildProcess::Source::outside : ChildProcess::Source::app)
                 .isEmpty(),
             opened);
    QTRY_COMPARE_WITH_TIMEOUT(*ended, opened ? 1 : 0, 20000);
    // What the opener was given, once an address opened after it came.
    const QUrl after(QStringLiteral("https://example.org/after"));
    QVERIFY(open(after));
    QTRY_COMPARE_WITH_TIMEOUT(*ended, opened ? 2 : 1, 20000);
    QCOMPARE(opener.pages(), opened ? QList<QUrl>({url, after}) : QList<QUrl>{after});
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The reaper this program finds, then the output of `script` run kept.
    if (argc == 3 && qstrcmp(argv[1], "--run-kept") == 0) {
        std::printf("%s\n", QFile::encodeName(QFileInfo(ChildProcess::reaperPath()).canonicalFilePath()).constData());
        std::fflush(stdout);
        ChildProcess process;
        if (!process.start(shell(QString::fromLocal8Bit(argv[2])), ChildProcess::Channels::output)
            || !process.waitForFinished(20000))
            return 1;
        std::fputs(process.read(4096).constData(), stdout);
        return 0;
    }
    // Vimsel with one child, until a signal ends it.
    if (argc == 3 && qstrcmp(argv[1], "--host") == 0) {
        ChildProcess process;
        process.setStopGraceMs(300);
        if (!process.start(shell(QString::fromLocal8Bit(argv[2])), ChildProcess::Channels::none))
            return 1;
        return app.exec();
    }
    TestChildProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_childprocess.moc"
