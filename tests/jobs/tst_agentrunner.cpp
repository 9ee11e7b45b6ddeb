#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobInstructions.h"

#include "TempDataFolder.h"
#include "kit/CopyOf.h"
#include "kit/SignalWait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <QElapsedTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace vimsel;

namespace {

// The fake agent: records the descriptors it was given, its arguments,
// environment and input in tmp/ of its working folder, prints the events of
// `events` one byte at a time with junk lines between them, then runs
// `ending` (python).
const char* agentProgram = R"(#!/usr/bin/python3
import os, sys, json, signal, time
fds = []
for f in os.listdir("/proc/self/fd"):
    try:
        if not os.readlink("/proc/self/fd/" + f).startswith("/proc/"):
            fds.append(int(f))
    except OSError:
        pass
fds.sort()
os.makedirs("tmp", exist_ok=True)
open("tmp/fds", "w").write(" ".join(map(str, fds)))
open("tmp/argv", "wb").write(b"\0".join(a.encode() for a in sys.argv[1:]))
open("tmp/env", "w").write(json.dumps(dict(os.environ)))
open("tmp/stdin", "wb").write(sys.stdin.buffer.read())
open("tmp/pid", "w").write(str(os.getpid()))
here = os.path.dirname(os.path.abspath(sys.argv[0]))
for line in open(os.path.join(here, "events"), "rb"):
    for i in range(len(line)):
        os.write(1, line[i:i + 1])
    os.write(1, b"not json\n\n[1]\n")
exec(open(os.path.join(here, "ending")).read())
)";

class Release : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void go();
};

struct RunnerFixture {
    test::TempDataFolder data;
    QString agent;
    std::optional<QString> token = QStringLiteral("tok-123");
    int parallel = 1;
    QList<Connector> connectors;
    Release tokensReleased;
    bool holdTokens = false;
    AgentRunner::ConnectorTokens tokenAnswer;
    // The tools of the connectors; none asks nothing.
    std::optional<AgentRunner::ConnectorToolNames> toolAnswer;
    QStringList notes;
    QStringList failures;
    std::unique_ptr<AgentRunner> runner;
    std::unique_ptr<BackgroundJobs> jobs;

    explicit RunnerFixture(const QByteArray& events = {}, const QByteArray& ending = "sys.exit(0)\n")
    {
        QDir(data.path()).mkpath(QStringLiteral("agent"));
        agent = data.file(QStringLiteral("agent/codex"));
        data.writeFile(QStringLiteral("agent/codex"), agentProgram);
        QFile::setPermissions(agent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        data.writeFile(QStringLiteral("agent/events"), events);
        data.writeFile(QStringLiteral("agent/ending"), ending);
    }

    BackgroundJobs& make()
    {
        AgentRunner::Hooks hooks;
        hooks.signedIn = [] { return true; };
        hooks.storedToken = [this] { return token; };
        hooks.apiBase = [] { return QStringLiteral("https://api.example.com/ "); };
        hooks.agentModel = []() -> QCoro::Task<QString> { co_return QStringLiteral("model-1"); };
        hooks.connectorTokens = [this](QList<Connector>) -> QCoro::Task<AgentRunner::ConnectorTokens> {
            if (holdTokens)
                co_await waitForSignal(&tokensReleased, &Release::go);
            co_return copyOf(tokenAnswer);
        };
        if (toolAnswer) {
            hooks.connectorTools = [this](QList<Connector>) -> QCoro::Task<AgentRunner::ConnectorToolNames> {
                co_return copyOf(*toolAnswer);
            };
        }
        hooks.noteAgentFailure = [this](const QString& text) { failures.append(text); };
        runner = std::make_unique<AgentRunner>(data.path(), hooks);
        BackgroundJobs::Hooks jobHooks;
        jobHooks.canUseAgent = [] { return true; };
        jobHooks.parallelJobs = [this] { return parallel; };
        jobHooks.findAgent = [this] { return std::optional<QString>(agent); };
        jobHooks.connectors = [this] { return connectors; };
        jobHooks.changed = [this](const Job& before, const Job& after) {
            if (before.note != after.note)
                notes.append(after.note);
        };
        jobs = std::make_unique<BackgroundJobs>(data.path(), *runner, jobHooks);
        jobs->setStopGrace(200);
        return *jobs;
    }

    QByteArray record(const Job& job, const char* name) const
    {
        QFile file(jobs->folder(job) + QStringLiteral("/tmp/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList arguments(const Job& job) const
    {
        QStringList out;
        for (const QByteArray& a : record(job, "argv").split('\0'))
            out.append(QString::fromUtf8(a));
        return out;
    }
    Job current(const Job& job) const { return *jobs->job(job.id); }
};

// Running, or stopped: a zombie waiting for the system to reap it is gone.
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.size() > end + 2 && line.at(end + 2) != 'Z';
}

// What the fake agent leaves behind: a child in its group, its pid in
// tmp/child.pid.
const QByteArray leavesAChild = "import subprocess\n"
                                "child = subprocess.Popen(['sh', '-c', 'trap \"\" TERM; sleep 300'])\n"
                                "open('tmp/child.pid', 'w').write(str(child.pid))\n";

bool groupAlive(qint64 group)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-g"), QString::number(group)});
    pgrep.waitForFinished();
    return pgrep.exitCode() == 0;
}

QByteArray eventLine(const char* json)
{
    return QByteArray(json) + '\n';
}

} // namespace

class TstAgentRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshRun();
    void resumedRun();
    void parallelJobs_data();
    void parallelJobs();
    void stopWhileWaitingForTokens();
    void aSilentKeyringLeavesItsConnectorsOut();
    void aFailedSignInLeavesItsConnectorOut();
    void noToken();
    void programThatCannotStart();
    void exitStatus_data();
    void exitStatus();
    void overlongLineIsDropped();
    void generations();
    void quitEndsEveryGroup();
    void onlyStandardDescriptorsReachTheAgent();
    void whatTheRunLeavesIsEnded();
    void nothingOutlivesAKilledHost();
};

void TstAgentRunner::freshRun()
{
    RunnerFixture f(eventLine(R"({"type":"thread.started","thread_id":"th-1"})")
                    + eventLine(R"({"type":"item.completed","item":{"type":"todo_list","items":[{"text":"Plan","completed":true},{"text":"Do"},{"text":"Check"}]}})")
                    + eventLine(R"({"type":"item.started","item":{"type":"command_execution","command":"ls -la"}})")
                    + eventLine(R"({"type":"item.completed","item":{"type":"agent_message","text":"Made it.\nOUTCOME: {\"outcome\": \"x\"}\n\n"}})")
                    + eventLine(R"({"type":"turn.completed"})"));
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Prices"), QStringLiteral("find prices"), std::nullopt, std::nullopt);
    QVERIFY(job);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    const Job end = f.current(*job);
    QCOMPARE(end.status, Job::Status::done);
    QCOMPARE(end.threadID, QStringLiteral("th-1"));
    QCOMPARE(end.note, QStringLiteral("OUTCOME: {\"outcome\": \"x\"}"));
    QCOMPARE(end.summary, QStringLiteral("Made it.\nOUTCOME: {\"outcome\": \"x\"}"));
    QCOMPARE(end.steps.size(), 3);
    QVERIFY(f.notes.contains(QStringLiteral("Getting started…")));
    QVERIFY(f.notes.contains(QStringLiteral("Running ls -la")));

    const QString folder = jobs.folder(*job);
    const QString pylib = jobs.root() + QStringLiteral("/.pylib");
    QVERIFY(QFileInfo(pylib).isDir());
    const QStringList expected{
        "exec", "--json", "--skip-git-repo-check", "-s", "workspace-write", "-c",
        "sandbox_workspace_write.network_access=true", "-c",
        "sandbox_workspace_write.writable_roots=[\"" + pylib + "\"]", "-c", "model_reasoning_effort=\"medium\"",
        "-m", "model-1", "-C", folder, "-c", "model_provider=\"vimsel\"", "-c"};
    const QStringList argv = f.arguments(*job);
    QCOMPARE(argv.mid(0, expected.size()), expected);
    QCOMPARE(argv.size(), expected.size() + 1);
    QVERIFY(argv.last().startsWith(QStringLiteral("model_providers.vimsel.http_headers={\"X-Vimsel-Job\"=\"")
                                   + job->id.toString(QUuid::WithoutBraces).toUpper() + u'"'));

    const QJsonObject env = QJsonDocument::fromJson(f.record(*job, "env")).object();
    QCOMPARE(env.value("VIMSEL_TOKEN").toString(), QStringLiteral("tok-123"));
    QCOMPARE(env.value("VIMSEL_PYLIB").toString(), pylib);
    QCOMPARE(env.value("PYTHONPATH").toString(), pylib);
    QCOMPARE(env.value("PATH").toString(),
             QDir::homePath() + QStringLiteral("/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
    QCOMPARE(env.value("CODEX_HOME").toString(), f.data.file(QStringLiteral("codex-home")));
    const QByteArray input = f.record(*job, "stdin");
    QVERIFY(input.startsWith(jobInstructions().toUtf8()));
    QVERIFY(input.endsWith("Task from the user (spoken, so read it generously):\nfind prices\n"));
}

void TstAgentRunner::resumedRun()
{
    RunnerFixture f(eventLine(R"({"type":"turn.completed"})"));
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Resume"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    jobs.updateJob(job->id, [](Job& j) { j.threadID = QStringLiteral("th-9"); });
    QDir(f.data.path()).mkpath(QStringLiteral("codex-home/sessions/2026"));
    f.data.writeFile(QStringLiteral("codex-home/sessions/2026/rollout-th-9.jsonl"), "{}\n");
    f.runner->askHighEffort(job->id);
    QVERIFY(jobs.continueJob(job->id, QStringLiteral("and more")));
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    const QStringList argv = f.arguments(*job);
    const QString pylib = jobs.root() + QStringLiteral("/.pylib");
    const QStringList head{"exec", "resume", "--json", "--skip-git-repo-check", "-c",
                           "sandbox_mode=\"workspace-write\"", "-c", "sandbox_workspace_write.network_access=true",
                           "-c", "sandbox_workspace_write.writable_roots=[\"" + pylib + "\"]", "-c",
                           "model_reasoning_effort=\"high\"", "-m", "model-1", "-c", "model_provider=\"vimsel\""};
    QCOMPARE(argv.mid(0, head.size()), head);
    QCOMPARE(argv.mid(argv.size() - 2), (QStringList{"th-9", "-"}));
    QVERIFY(!argv.contains(u"-C") && !argv.contains(u"-s"));
    QVERIFY(f.record(*job, "stdin").startsWith("and more\nCarry on in this folder"));
}

void TstAgentRunner::parallelJobs_data()
{
    QTest::addColumn<int>("parallel");
    QTest::addColumn<int>("running");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("3") << 3 << 3;
}

void TstAgentRunner::parallelJobs()
{
    QFETCH(int, parallel);
    QFETCH(int, running);
    RunnerFixture f({}, "while not os.path.exists(os.path.join(here, 'release')): time.sleep(0.02)\n");
    f.parallel = parallel;
    BackgroundJobs& jobs = f.make();
    QList<Job> started;
    for (int i = 0; i < 4; ++i)
        started.append(*jobs.startJob(QStringLiteral("J%1").arg(i), QString(), std::nullopt, std::nullopt));
    QCOMPARE(started.last().note, QStringLiteral("Waiting for a running job to finish…"));
    QTRY_COMPARE_WITH_TIMEOUT(jobs.workingJobs().size(), 4, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(std::count_if(started.cbegin(), started.cend(),
                                           [&](const Job& j) { return jobs.isRunning(j.id); }) == running,
                             20000);
    QVERIFY(jobs.isWaiting(started.last().id));
    f.data.writeFile(QStringLiteral("agent/release"), "");
    QTRY_VERIFY_WITH_TIMEOUT(f.current(started.last()).finished.has_value(), 30000);
    QCOMPARE(f.current(started.last()).status, Job::Status::done);
    QVERIFY(f.notes.contains(QStringLiteral("Checking connectors…")));
}

void TstAgentRunner::stopWhileWaitingForTokens()
{
    RunnerFixture f;
    Connector connector;
    connector.name = QStringLiteral("Docs");
    connector.url = QStringLiteral("https://docs.example.com/mcp");
    f.connectors = {connector};
    f.holdTokens = true;
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Held"), QString(), std::nullopt, std::nullopt);
    QVERIFY(jobs.isLaunching(job->id));
    jobs.stopJob(job->id);
    Q_EMIT f.tokensReleased.go();
    QTest::qWait(200);
    QVERIFY(!jobs.isRunning(job->id));
    QCOMPARE(f.current(*job).status, Job::Status::stopped);
    QVERIFY(!f.notes.contains(QStringLiteral("Getting started…")));
    QVERIFY(!QFile::exists(jobs.folder(*job) + QStringLiteral("/tmp/argv")));
}

// The keyring did not answer in time at the start: the connectors that
// need its word stay out of the run, and the job's note says which.
void TstAgentRunner::aSilentKeyringLeavesItsConnectorsOut()
{
    RunnerFixture f(eventLine(R"({"type":"turn.completed"})"));
    Connector linear;
    linear.name = QStringLiteral("Linear");
    linear.url = QStringLiteral("https://mcp.linear.example/mcp");
    Connector docs;
    docs.name = QStringLiteral("Docs");
    docs.url = QStringLiteral("https://docs.example.com/mcp");
    docs.accountToken = QStringLiteral("static-1");
    Connector notes;
    notes.name = QStringLiteral("Notes\u202E");
    notes.url = QStringLiteral("https://notes.example.com/mcp");
    notes.accountToken = QStringLiteral("static-2");
    f.connectors = {linear, docs, notes};
    f.tokenAnswer.keyringSilent = {linear.id, docs.id, notes.id};
    f.toolAnswer = AgentRunner::ConnectorToolNames{
        {{linear.id, {"list_issues"}}, {docs.id, {"search"}}, {notes.id, {}}}, {notes.id}, {}};
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Plan"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    QVERIFY(f.notes.contains(QStringLiteral("Getting started without \u2068Linear\u2069 and \u2068Notes\u2069: "
                                            "the keyring didn't answer in time.")));
    const QString argv = f.arguments(*job).join(u' ');
    QVERIFY(argv.contains(QStringLiteral("mcp_servers.docs.url=")));
    QVERIFY(!argv.contains(QStringLiteral("mcp_servers.linear")));
    QVERIFY(!argv.contains(QStringLiteral("mcp_servers.notes")));
}

// A sign-in whose refresh failed or did not answer in time, and a server
// whose tools could not be listed: those connectors stay out too, and the
// note names each beside those the keyring kept.
void TstAgentRunner::aFailedSignInLeavesItsConnectorOut()
{
    RunnerFixture f(eventLine(R"({"type":"turn.completed"})"));
    Connector linear;
    linear.name = QStringLiteral("Linear");
    linear.url = QStringLiteral("https://mcp.linear.example/mcp");
    Connector notes;
    notes.name = QStringLiteral("Notes");
    notes.url = QStringLiteral("https://notes.example.com/mcp");
    Connector docs;
    docs.name = QStringLiteral("Docs");
    docs.url = QStringLiteral("https://docs.example.com/mcp");
    Connector files;
    files.name = QStringLiteral("Files");
    files.command = QStringLiteral("/bin/true");
    f.connectors = {linear, notes, docs, files};
    f.tokenAnswer.refreshFailed = {
        {linear.id, QStringLiteral("The authorization server did not answer the token request in time.")}};
    f.tokenAnswer.keyringSilent = {notes.id};
    f.tokenAnswer.tokens = {{docs.id, QStringLiteral("fresh")}};
    f.toolAnswer = AgentRunner::ConnectorToolNames{
        {{linear.id, {"list_issues"}}, {notes.id, {"read"}}, {docs.id, {"search"}}, {files.id, {}}}, {}, {files.id}};
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Plan"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    QVERIFY(f.notes.contains(QStringLiteral("Getting started without \u2068Notes\u2069: the keyring didn't answer in "
                                            "time; without \u2068Linear\u2069: its sign-in did not answer; without "
                                            "\u2068Files\u2069: its tools could not be listed.")));
    const QString argv = f.arguments(*job).join(u' ');
    QVERIFY(argv.contains(QStringLiteral("mcp_servers.docs.url=")));
    QVERIFY(!argv.contains(QStringLiteral("mcp_servers.linear")));
    QVERIFY(!argv.contains(QStringLiteral("mcp_servers.notes")));
}

void TstAgentRunner::noToken()
{
    RunnerFixture f;
    f.token.reset();
    BackgroundJobs& jobs = f.make();
    const auto first = jobs.startJob(QStringLiteral("A"), QString(), std::nullopt, std::nullopt);
    const auto second = jobs.startJob(QStringLiteral("B"), QString(), std::nullopt, std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(f.current(*second).status, Job::Status::failed, 20000);
    for (const Job& job : {*first, *second}) {
        QCOMPARE(f.current(job).note, QStringLiteral("Couldn't start."));
        QCOMPARE(f.current(job).summary, QStringLiteral("The job process could not be started."));
    }
    QCOMPARE(f.runner->generation(first->id), 0);
}

void TstAgentRunner::programThatCannotStart()
{
    RunnerFixture f;
    QFile::setPermissions(f.agent, QFile::ReadOwner | QFile::WriteOwner);
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("A"), QString(), std::nullopt, std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(f.current(*job).status, Job::Status::failed, 20000);
    QCOMPARE(f.current(*job).summary, QStringLiteral("The job process could not be started."));
    // The failed start gives its generation back.
    QCOMPARE(f.runner->generation(job->id), 0);
    QVERIFY(!jobs.isRunning(job->id));
}

void TstAgentRunner::exitStatus_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<Job::Status>("status");
    QTest::addColumn<QString>("summary");
    QTest::newRow("silent exit 0") << QByteArray() << QByteArray("sys.exit(0)\n") << Job::Status::done << QString();
    QTest::newRow("exit 3") << QByteArray() << QByteArray("sys.exit(3)\n") << Job::Status::failed
                            << QStringLiteral("The job stopped unexpectedly.");
    QTest::newRow("self SIGKILL") << QByteArray() << QByteArray("os.kill(os.getpid(), signal.SIGKILL)\n")
                                  << Job::Status::failed << QStringLiteral("The job stopped unexpectedly.");
    QTest::newRow("budget error") << eventLine(R"({"type":"turn.failed","error":{"message":"job_budget_reached"}})")
                                  << QByteArray("sys.exit(1)\n") << Job::Status::failed
                                  << QStringLiteral("This job reached its budget ($1 of AI work). Start it again to continue.");
    QTest::newRow("reconnecting changes nothing")
        << eventLine(R"({"type":"error","message":"Reconnecting... 1/5"})") << QByteArray("sys.exit(0)\n")
        << Job::Status::done << QString();
}

void TstAgentRunner::exitStatus()
{
    QFETCH(QByteArray, events);
    QFETCH(QByteArray, ending);
    QFETCH(Job::Status, status);
    QFETCH(QString, summary);
    RunnerFixture f(events, ending);
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("E"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    QCOMPARE(f.current(*job).status, status);
    QCOMPARE(f.current(*job).summary.value_or(QString()), summary);
    // One hand-over: the launch's generation 1, and one step past it.
    QTest::qWait(100);
    QCOMPARE(f.runner->generation(job->id), 2);
    QCOMPARE(f.failures.isEmpty(), !events.contains("turn.failed"));
}

void TstAgentRunner::overlongLineIsDropped()
{
    const QByteArray big = "{\"type\":\"item.started\",\"item\":{\"type\":\"web_search\",\"query\":\""
                           + QByteArray(8 * 1024 * 1024, 'q') + "\"}}";
    RunnerFixture f({}, "os.write(1, b'{\"type\":\"item.started\",\"item\":{\"type\":\"web_search\",\"query\":\"' + b'q' * "
                        + QByteArray::number(8 * 1024 * 1024 - big.size() + 8 * 1024 * 1024 + 1)
                        + " + b'\"}}\\n')\n"
                          "os.write(1, b'{\"type\":\"item.started\",\"item\":{\"type\":\"web_search\",\"query\":\"small\"}}\\n')\n");
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Big"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 30000);
    QCOMPARE(f.current(*job).note, QStringLiteral("Searching the web: small"));
    QVERIFY(!f.notes.contains(QStringLiteral("Searching the web: ") + QString(100, u'q')));
}

void TstAgentRunner::generations()
{
    RunnerFixture f;
    f.make();
    const QUuid id = QUuid::createUuid();
    AgentRunner& runner = *f.runner;
    runner.receiveOutput("{", id, 1);
    QCOMPARE(runner.events().bufferedBytes(id), 0);
    runner.setGeneration(id, 4);
    runner.receiveOutput("{", id, 3);
    QCOMPARE(runner.events().bufferedBytes(id), 1);
    runner.setGeneration(id, 5);
    runner.receiveOutput("{", id, 3);
    QCOMPARE(runner.events().bufferedBytes(id), 1);
}

void TstAgentRunner::quitEndsEveryGroup()
{
    RunnerFixture f({}, "import subprocess\nsubprocess.Popen(['sleep', '60'])\n"
                        "signal.signal(signal.SIGTERM, signal.SIG_IGN)\ntime.sleep(60)\n");
    f.parallel = 2;
    BackgroundJobs& jobs = f.make();
    const auto a = jobs.startJob(QStringLiteral("A"), QString(), std::nullopt, std::nullopt);
    const auto b = jobs.startJob(QStringLiteral("B"), QString(), std::nullopt, std::nullopt);
    for (const Job& job : {*a, *b})
        QTRY_VERIFY_WITH_TIMEOUT(!f.record(job, "pid").isEmpty(), 20000);
    QList<qint64> groups;
    for (const AgentProcess* process : jobs.findChildren<AgentProcess*>())
        groups.append(process->group());
    QCOMPARE(groups.size(), 2);
    QVERIFY(groupAlive(groups.first()) && groupAlive(groups.last()));
    f.jobs.reset();
    for (const qint64 group : std::as_const(groups))
        QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(group), 3000);
}

void TstAgentRunner::onlyStandardDescriptorsReachTheAgent()
{
    // A descriptor of ours that is not close-on-exec, as a careless library
    // would leave one.
    int leaked[2] = {-1, -1};
    QVERIFY(::pipe(leaked) == 0);
    RunnerFixture f;
    BackgroundJobs& jobs = f.make();
    const auto job = jobs.startJob(QStringLiteral("Fds"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    ::close(leaked[0]);
    ::close(leaked[1]);
    QCOMPARE(f.record(*job, "fds"), QByteArray("0 1 2"));
}

void TstAgentRunner::whatTheRunLeavesIsEnded()
{
    // The child ignores SIGTERM: it ends with the agent all the same,
    // before the job is told the run ended.
    RunnerFixture f({}, leavesAChild + "sys.exit(0)\n");
    BackgroundJobs& jobs = f.make();
    jobs.setStopGrace(BackgroundJobs::defaultStopGraceMs);
    const auto job = jobs.startJob(QStringLiteral("Leaves"), QString(), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(f.current(*job).finished.has_value(), 20000);
    QCOMPARE(f.current(*job).status, Job::Status::done);
    const qint64 child = f.record(*job, "child.pid").toLongLong();
    QVERIFY(child > 0);
    QVERIFY(!alive(child));
}

void TstAgentRunner::nothingOutlivesAKilledHost()
{
    QProcess host;
    host.setProgram(QCoreApplication::applicationFilePath());
    host.setArguments({QStringLiteral("--host")});
    host.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    host.start();
    QVERIFY(host.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 20000);
    const QString folder = QString::fromUtf8(host.readLine()).trimmed();
    QVERIFY(!folder.isEmpty());
    const auto pidIn = [&](const char* name) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pidIn("child.pid") > 0 && pidIn("pid") > 0, 20000);
    const qint64 agent = pidIn("pid");
    const qint64 child = pidIn("child.pid");
    QVERIFY(alive(agent) && alive(child));
    ::kill(pid_t(host.processId()), SIGKILL);
    QVERIFY(host.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!alive(agent), 6000);
    QTRY_VERIFY_WITH_TIMEOUT(!alive(child), 6000);
    // The host's data folder: tmp/ lies in jobs/<job>/ of it.
    QDir data(folder);
    QVERIFY(data.cd(QStringLiteral("../../..")));
    data.removeRecursively();
}

namespace {

// The host that nothingOutlivesAKilledHost kills: one job whose agent leaves
// a child and waits; the job's tmp/ folder goes to standard output.
int runHost(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto* f = new RunnerFixture({}, leavesAChild + "time.sleep(300)\n");
    BackgroundJobs& jobs = f->make();
    const auto job = jobs.startJob(QStringLiteral("Host"), QString(), std::nullopt, std::nullopt);
    if (!job)
        return 1;
    std::printf("%s\n", qPrintable(jobs.folder(*job) + QStringLiteral("/tmp")));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--host") == 0)
        return runHost(argc, argv);
    QCoreApplication app(argc, argv);
    TstAgentRunner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_agentrunner.moc"
