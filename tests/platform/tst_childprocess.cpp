// A child whose descendants are kept runs under the reaper: the program
// still gets only descriptors 0-2, a group and session apart from ours and
// a parent-death signal, and the reaper is found beside the program in a
// release folder as in the build tree.

#include "platform/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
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

// Starts `script` under sh with its descendants kept, its input and
// output on the null device.
void startKept(QProcess& process, const QString& script)
{
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), script});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    ChildProcess::prepare(process, ChildProcess::Death::withParent, ChildProcess::Descendants::kept);
    process.start();
}

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKeptProgramKeepsTheChildRules();
    void theReaperIsFoundBesideTheProgram_data();
    void theReaperIsFoundBesideTheProgram();
};

void TestChildProcess::aKeptProgramKeepsTheChildRules()
{
    // A descriptor of ours that is not close-on-exec, as a careless
    // library would leave one.
    int leaked[2] = {-1, -1};
    QVERIFY(::pipe(leaked) == 0);
    QProcess process;
    startKept(process, QStringLiteral("exec sleep 600"));
    const bool started = process.waitForStarted();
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
    QString reaper = QFileInfo(QStringLiteral(VIMSEL_TEST_REAPER)).canonicalFilePath();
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
                     + QFile::encodeName(QStringLiteral(VIMSEL_TEST_REAPER)) + "' \"$@\"\n");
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The reaper this program finds, then the output of `script` run kept.
    if (argc == 3 && qstrcmp(argv[1], "--run-kept") == 0) {
        std::printf("%s\n", QFile::encodeName(QFileInfo(ChildProcess::reaperPath()).canonicalFilePath()).constData());
        std::fflush(stdout);
        QProcess process;
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({QStringLiteral("-c"), QString::fromLocal8Bit(argv[2])});
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        ChildProcess::prepare(process, ChildProcess::Death::withParent, ChildProcess::Descendants::kept);
        process.start();
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
    }
    TestChildProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_childprocess.moc"
