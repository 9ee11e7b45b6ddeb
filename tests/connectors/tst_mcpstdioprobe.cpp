// Local MCP servers over standard input and output: hostile commands that
// log, split, flood, fail or exit, a wrapper all of whose descendants must
// end (those in sessions of their own too), and the real server-everything
// through the connector's check.

#include "AwaitTask.h"
#include "Prerequisite.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPStdioProbe.h"
#include "connectors/api/MCPAuth.h"
#include "kit/TimeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <initializer_list>
#include <vector>

using namespace vimsel;
using Tool = ConnectorTools::Tool;

namespace {

// A python server: `body` runs after the helpers below are defined.
const QByteArray prelude = "import json, os, sys, time\n"
                           "def out(text, end='\\n'):\n"
                           "    sys.stdout.write(text + end)\n"
                           "    sys.stdout.flush()\n"
                           "def reply(i, result):\n"
                           "    out(json.dumps({'jsonrpc': '2.0', 'id': i, 'result': result}))\n"
                           "def ask():\n"
                           "    return json.loads(sys.stdin.readline())\n"
                           "TOOLS = {'tools': [{'name': 'get_sum'}, {'name': 'echo'}]}\n";

ConnectorCatalog::LocalServer python(const QString& body)
{
    return {QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(prelude) + body}, {}};
}

struct Outcome {
    QList<Tool> tools;
    QString failure;
};

// Whether a live process runs with `argument` among its own, by /proc.
bool runsWith(const QByteArray& argument)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile command(proc.filePath(entry) + QStringLiteral("/cmdline"));
        if (command.open(QIODevice::ReadOnly) && command.readAll().split('\0').contains(argument))
            return true;
    }
    return false;
}

// Gone, or a zombie waiting for its reaper.
bool isGone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return true;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    return status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z ");
}

// Ends what a failed case left running, so the next finds nothing of it.
auto leaveNothing(std::initializer_list<pid_t> pids)
{
    return qScopeGuard([list = std::vector<pid_t>(pids)] {
        for (const pid_t pid : list) {
            if (pid > 1 && !isGone(pid))
                ::kill(pid, SIGKILL);
        }
    });
}

pid_t pidIn(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

// A sleep's length no other run uses: the process is found by it.
QString uniqueSeconds(int kind)
{
    return QStringLiteral("%1.%2").arg(7700 + kind).arg(QCoreApplication::applicationPid());
}

Outcome run(const ConnectorCatalog::LocalServer& server, double limit = 10)
{
    auto probe = std::make_shared<MCPStdioProbe>(server);
    auto work = [probe]() -> QCoro::Task<QList<Tool>> { co_return co_await probe->runTools(); };
    auto task = raceTimeout(limit, [probe] { probe->cancel(); }, work);
    Outcome outcome;
    try {
        outcome.tools = test::awaitTask(std::move(task));
    } catch (const MCPAuth::Failure& failure) {
        outcome.failure = failure.description();
    } catch (const TimeoutError&) {
        outcome.failure = QStringLiteral("limit");
    }
    return outcome;
}

} // namespace

class TestMCPStdioProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hostileCommands_data();
    void hostileCommands();
    void aWrapperEndsWithEverythingItStarted_data();
    void aWrapperEndsWithEverythingItStarted();
    void aWrapperThatExitsLeavesNothing_data();
    void aWrapperThatExitsLeavesNothing();
    void quittingTheAppEndsATest();
    void aSilentCommandEndsAtTheLimit();
    void serverEverythingListsItsReadOnlyTools();
};

void TestMCPStdioProbe::hostileCommands_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("tools");
    const QStringList both{QStringLiteral("get_sum"), QStringLiteral("echo")};
    const QString handshake = QStringLiteral("i = ask(); reply(1, {}); ask(); ask()\n");
    QTest::newRow("log lines, a notification and blank lines first")
        << QStringLiteral("out('starting up'); out('{\"jsonrpc\":\"2.0\",\"method\":\"notifications/x\"}'); out('')\n"
                          "ask(); reply(1, {}); ask(); ask(); out(''); reply(2, TOOLS); time.sleep(30)\n")
        << QString() << both;
    QTest::newRow("CR LF and a message split across writes")
        << QStringLiteral("ask(); out(json.dumps({'id': 1, 'result': {}}), '\\r\\n'); ask(); ask()\n"
                          "t = json.dumps({'id': 2, 'result': TOOLS}); out(t[:7], ''); time.sleep(0.2); out(t[7:], '\\r\\n')\n")
        << QString() << both;
    QTest::newRow("a second initialize answer is ignored")
        << QStringLiteral("ask(); reply(1, {}); reply(1, {}); ask(); ask(); reply(2, TOOLS)\n") << QString() << both;
    QTest::newRow("300,000-byte line")
        << QStringLiteral("ask(); out('x' * 300000)\ntime.sleep(30)\n")
        << QStringLiteral("The command returned an oversized MCP response.") << QStringList();
    QTest::newRow("more than a MiB without a line feed")
        << QStringLiteral("ask(); out('x' * 1048577, '')\ntime.sleep(30)\n")
        << QStringLiteral("The command returned an oversized MCP response.") << QStringList();
    QTest::newRow("exit 0") << QStringLiteral("sys.exit(0)\n")
                            << QStringLiteral("The command stopped before returning its tools.") << QStringList();
    QTest::newRow("exit 1") << QStringLiteral("sys.exit(1)\n")
                            << QStringLiteral("The command exited during the MCP test.") << QStringList();
    QTest::newRow("an error to id 7")
        << QStringLiteral("ask(); out(json.dumps({'id': 7, 'error': {'code': 1}}))\ntime.sleep(30)\n")
        << QStringLiteral("The command returned an MCP error for request 7.") << QStringList();
    QTest::newRow("an error to initialize")
        << QStringLiteral("ask(); out(json.dumps({'id': 1, 'error': 'no'}))\ntime.sleep(30)\n")
        << QStringLiteral("The command returned an MCP error for request 1.") << QStringList();
    QTest::newRow("a tools answer of the wrong shape")
        << handshake + QStringLiteral("reply(2, {'tools': [{'name': 'bad name'}]})\ntime.sleep(30)\n")
        << QStringLiteral("The command returned an invalid tools/list response.") << QStringList();
    QTest::newRow("closed standard input")
        << QStringLiteral("ask(); os.close(0); reply(1, {}); time.sleep(30)\n")
        << QStringLiteral("The command's input closed during the MCP test.") << QStringList();
}

void TestMCPStdioProbe::hostileCommands()
{
    QFETCH(QString, body);
    QFETCH(QString, failure);
    QFETCH(QStringList, tools);
    const Outcome outcome = run(python(body));
    QCOMPARE(outcome.failure, failure);
    QStringList names;
    for (const Tool& tool : outcome.tools)
        names.append(tool.name);
    QCOMPARE(names, tools);
}

void TestMCPStdioProbe::aWrapperEndsWithEverythingItStarted_data()
{
    // How sh starts the sleeping grandchild whose id it writes down.
    QTest::addColumn<QString>("start");
    QTest::newRow("in the group") << QStringLiteral("sleep 300 & echo $! > '%1'");
    QTest::newRow("in a session of its own") << QStringLiteral("setsid sleep 301 & echo $! > '%1'");
    // setsid forks and its first half ends at once: the sleeper's parent
    // is gone before the probe ends.
    QTest::newRow("in a session of its own, its parent gone")
        << QStringLiteral("setsid -f sh -c 'echo $$ > \"%1\"; exec sleep 302'; while [ ! -s '%1' ]; do :; done");
}

void TestMCPStdioProbe::aWrapperEndsWithEverythingItStarted()
{
    QFETCH(QString, start);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("grandchild"));
    const QString server = folder.filePath(QStringLiteral("server.py"));
    QFile code(server);
    QVERIFY(code.open(QIODevice::WriteOnly));
    code.write(prelude + "ask(); reply(1, {}); ask(); ask(); reply(2, TOOLS); time.sleep(300)\n");
    code.close();
    // sh starts a sleeping grandchild, then the server answers and lingers.
    const QString script = start.arg(pidFile) + QStringLiteral("; python3 '%1'").arg(server);
    const Outcome outcome = run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}});
    QCOMPARE(outcome.failure, QString());
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t grandchild = file.readAll().trimmed().toInt();
    QVERIFY(grandchild > 1);
    // Gone, or a zombie waiting for its reaper.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(grandchild, 0) != 0 || [grandchild] {
        QFile status(QStringLiteral("/proc/%1/stat").arg(grandchild));
        return status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z ");
    }(), 10000);
}

void TestMCPStdioProbe::aWrapperThatExitsLeavesNothing_data()
{
    // `%1` is the sleep's length, `%2` a file for the sleeper's id.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("failure");
    // ( setsid sleep N & ); exit 0, once the sleeper runs.
    QTest::newRow("in a session of its own")
        << 4 << "( setsid sh -c 'echo $$ > \"%2\"; exec sleep %1' & ); while [ ! -s '%2' ]; do :; done; exit 0"
        << QStringLiteral("The command stopped before returning its tools.");
    QTest::newRow("two levels down, deaf to TERM and HUP")
        << 5
        << "( ( setsid sh -c 'trap \"\" TERM HUP; echo $$ > \"%2\"; exec sleep %1' & ) & ); "
           "while [ ! -s '%2' ]; do :; done; exit 3"
        << QStringLiteral("The command exited during the MCP test.");
}

// The command ends by itself, leaving a sleeper that left its group and
// session: the sleeper ends with it.
void TestMCPStdioProbe::aWrapperThatExitsLeavesNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, script);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const QString seconds = uniqueSeconds(kind);
    const QString pidFile = folder.filePath(QStringLiteral("sleeper"));
    const Outcome outcome = run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script.arg(seconds, pidFile)}, {}});
    QCOMPARE(outcome.failure, failure);
    const pid_t sleeper = pidIn(pidFile);
    QVERIFY(sleeper > 1);
    const auto cleanUp = leaveNothing({sleeper});
    QTRY_VERIFY_WITH_TIMEOUT(isGone(sleeper), 10000);
    QVERIFY(!runsWith(seconds.toLatin1()));
}

// The app quits while a test runs a server that sleeps first, beside a
// sleeper in a session of its own: both end with the app.
void TestMCPStdioProbe::quittingTheAppEndsATest()
{
    QTemporaryDir folder;
    const QString first = uniqueSeconds(1);
    const QString second = uniqueSeconds(2);
    const QString script =
        QStringLiteral("( setsid sh -c 'echo $$ > \"%1/escaped\"; exec sleep %2' & ); echo $$ > '%1/server'; exec sleep %3")
            .arg(folder.path(), first, second);
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-during-test"), script, folder.path()});
    QVERIFY(app.waitForStarted());
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitCode(), 0);
    const pid_t escaped = pidIn(folder.filePath(QStringLiteral("escaped")));
    const pid_t server = pidIn(folder.filePath(QStringLiteral("server")));
    QVERIFY(escaped > 1 && server > 1);
    const auto cleanUp = leaveNothing({escaped, server});
    QTRY_VERIFY_WITH_TIMEOUT(isGone(escaped) && isGone(server), 10000);
    QVERIFY(!runsWith(first.toLatin1()) && !runsWith(second.toLatin1()));
}

void TestMCPStdioProbe::aSilentCommandEndsAtTheLimit()
{
    // The initialize answer is a string, so the probe waits for the limit.
    const Outcome outcome = run(python(QStringLiteral("ask(); reply(1, 'ready'); time.sleep(30)\n")), 0.5);
    // No sign-in is involved: the command is what did not answer.
    QVERIFY(outcome.failure == QStringLiteral("limit")
            || outcome.failure == QStringLiteral("The command did not answer in time."));
}

void TestMCPStdioProbe::serverEverythingListsItsReadOnlyTools()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mcp-server-everything")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("mcp-server-everything (scripts/deps/npm.txt)");
    Connector connector;
    connector.name = QStringLiteral("Everything");
    connector.command = QStringLiteral("mcp-server-everything");
    connector.arguments = {QStringLiteral("stdio")};
    ConnectorTools tools({});
    const QList<Tool> listed = test::awaitTask(tools.tools(connector));
    QVERIFY(listed.contains(Tool{QStringLiteral("get-sum"), true}));
    QVERIFY(listed.contains(Tool{QStringLiteral("echo"), false}));
    QVERIFY(listed.contains(Tool{QStringLiteral("trigger-long-running-operation"), false}));
    const auto names = test::awaitTask(tools.readOnlyToolNames({connector})).names;
    QVERIFY(names.value(connector.id).contains(QStringLiteral("get-sum")));
    QVERIFY(!names.value(connector.id).contains(QStringLiteral("echo")));
}

namespace {

// The app of quittingTheAppEndsATest: starts a test of `script`, and once
// both pid files in `folder` are written quits with the test still running,
// as the app does when the user quits it.
int quitDuringTest(const QString& script, const QString& folder)
{
    // Never ended nor destroyed, as when the app quits during a test.
    new QCoro::Task<QList<Tool>>(
        MCPStdioProbe::listTools({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}}, 600));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&folder] {
        if (pidIn(folder + QStringLiteral("/escaped")) > 0 && pidIn(folder + QStringLiteral("/server")) > 0)
            QCoreApplication::quit();
    });
    poll.start(20);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--quit-during-test") == 0)
        return quitDuringTest(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestMCPStdioProbe test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mcpstdioprobe.moc"
