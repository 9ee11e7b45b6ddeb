// The pinned agent program itself (installed by scripts/install-deps), run
// by the real runner with our exact arguments plus --strict-config against
// the account peer on the loopback device of a network namespace of its
// own: a fresh run, a resumed run, the sentences of the agent service's
// refusals, and a local connector whose wrapper leaves a grandchild in a
// session of its own: nothing of it is left once the job ended, nor once
// the process that ran the job went on SIGTERM or SIGKILL.

#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"

#include "AccountPeer.h"
#include "Prerequisite.h"
#include "PrivateNetwork.h"
#include "TempDataFolder.h"
#include "WrappedMcpServer.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace vimsel;
using vimsel::test::AccountPeer;

namespace {

// Why the private network could not be entered, or empty if it was. main() sets it before the
// tests run and init() reads it.
QString g_noNetwork;

const QString agentProgram = vimsel::test::projectFile(QStringLiteral("tests/jobs/agent/node_modules/.bin/codex"));

// The Responses stream of one turn whose final message is `text`.
QByteArray streamOf(const QString& text)
{
    // One server-sent event: a line with the type, a line with the data and a blank line that ends
    // it. The JSON is written compactly because a line break in it would cut the data short. The
    // type is repeated inside the JSON.
    const auto event = [](const char* type, QJsonObject data) {
        data.insert(QStringLiteral("type"), QString::fromLatin1(type));
        return "event: " + QByteArray(type) + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact)
               + "\n\n";
    };
    const QJsonObject message{
        {"type", "message"},
        {"role", "assistant"},
        {"id", "msg_1"},
        {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", text}}}}};
    const QJsonObject usage{{"input_tokens", 1}, {"output_tokens", 1}, {"total_tokens", 2}};
    // The order of a turn: the response opens, its finished message follows, then it completes
    // under the same id with the token counts.
    return event("response.created", {{"response", QJsonObject{{"id", "resp_1"}}}})
           + event("response.output_item.done", {{"output_index", 0}, {"item", message}})
           + event("response.completed", {{"response", QJsonObject{{"id", "resp_1"}, {"usage", usage}}}});
}

// A data folder, a peer and the real runner and jobs on top of them. jobs is declared after runner
// and so destroyed before it, since it was built on a reference to it. The peer's handler and the
// hooks capture this, so the struct has to stay where it was built.
struct RealAgent {
    test::TempDataFolder data;
    AccountPeer peer;
    QString wrapper;
    QString home;
    // Taken from the front while there is more than one. The last stays and answers each later
    // request, so a single reply also serves a resumed run or a retry.
    QList<AccountPeer::Reply> replies;
    std::unique_ptr<AgentRunner> runner;
    std::unique_ptr<BackgroundJobs> jobs;
    std::optional<Connector> wrapped;
    test::WrappedMcpServer server{data.path()};

    RealAgent()
    {
        // Our arguments, with --strict-config after "exec".
        wrapper = data.file(QStringLiteral("codex"));
        // shift drops the runner's own "exec", which is then put back with the extra option behind
        // it: "exec a b" becomes "exec --strict-config a b". The shell's exec replaces the shell,
        // so the process the runner started is the agent itself and no shell stands between them.
        data.writeFile(QStringLiteral("codex"),
                       "#!/bin/sh\nshift\nexec '" + QFile::encodeName(agentProgram) + "' exec --strict-config \"$@\"\n");
        // A freshly written file has no execute permission, and without it the wrapper could not
        // be started.
        QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A home folder inside the test's data, so a test can check that the agent left nothing
        // there.
        home = data.file(QStringLiteral("home"));
        QDir().mkpath(home);
        peer.setHandler([this](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
            if (request.method == "GET" && request.path == u"/agent/v1/models")
                return AccountPeer::Reply::json(200, QJsonObject{{"models", QJsonArray{}}});
            // A turn without a prepared reply falls through to the 404 below, as does any other
            // route.
            if (request.method == "POST" && request.path == u"/agent/v1/responses" && !replies.isEmpty())
                return replies.size() > 1 ? replies.takeFirst() : replies.first();
            return AccountPeer::Reply::json(404, QJsonObject{{"error", QJsonObject{{"message", "no such route"}}}});
        });
    }

    // Builds the runner first and the jobs on top, and keeps both; the caller gets a reference
    // that lasts as long as the struct. Meant to be called once per RealAgent, as a second call
    // would replace the runner under the jobs already made.
    BackgroundJobs& make()
    {
        AgentRunner::Hooks hooks;
        hooks.signedIn = [] { return true; };
        hooks.storedToken = [] { return std::optional<QString>(QStringLiteral("tok-real")); };
        hooks.apiBase = [this] { return peer.baseUrl(); };
        hooks.agentModel = []() -> QCoro::Task<QString> { co_return QStringLiteral("model-1"); };
        // Names one tool for each connector without asking its server. The list is taken by value
        // because a coroutine keeps its own copy of such a parameter, while a reference could
        // outlive its target.
        hooks.connectorTools = [](QList<Connector> connectors) -> QCoro::Task<AgentRunner::ConnectorToolNames> {
            AgentRunner::ConnectorToolNames names;
            for (const Connector& connector : connectors)
                names.names.insert(connector.id, {QStringLiteral("search_notes")});
            co_return names;
        };
        // Passes the command on unchanged. It has to be set, as addWrappedConnector() does,
        // because it is read without a check.
        hooks.catalogue.validate = [](const Connector& connector) {
            return std::optional<ConnectorServers::LocalCommand>({*connector.command, connector.arguments, {}});
        };
        // Starts empty and gets two variables, so the home and language of whoever runs the tests
        // are not in it.
        QProcessEnvironment own;
        own.insert(QStringLiteral("HOME"), home);
        own.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        hooks.ownEnvironment = own;
        runner = std::make_unique<AgentRunner>(data.path(), hooks);
        BackgroundJobs::Hooks jobHooks;
        jobHooks.canUseAgent = [] { return true; };
        jobHooks.findAgent = [this] { return std::optional<QString>(wrapper); };
        // Looks at wrapped each time it is asked, so a connector added after make() still counts
        // for later jobs.
        jobHooks.connectors = [this] { return wrapped ? QList<Connector>{*wrapped} : QList<Connector>(); };
        jobs = std::make_unique<BackgroundJobs>(data.path(), *runner, jobHooks);
        return *jobs;
    }

    // Waits up to 90 s of real time and gives back a copy of the job, which must exist.
    Job waitForEnd(const QUuid& id) const
    {
        // The run's end, not only the turn's.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(jobs->job(id)->finished && !jobs->isRunning(id), 90000); }();
        return *jobs->job(id);
    }

    // The wrapped local connector, for jobs made after.
    void addWrappedConnector()
    {
        Connector connector;
        connector.name = QStringLiteral("Wrapped");
        connector.command = server.wrapper();
        wrapped = connector;
    }

    // Counts the requests for a turn and leaves out others, such as the one for the list of
    // models.
    QList<AccountPeer::Request> turns() const { return peer.requestsTo("POST", QStringLiteral("/agent/v1/responses")); }
};

} // namespace

class TstRealAgent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so none goes on without the agent
    // program or the private network.
    void init()
    {
        if (!QFileInfo(agentProgram).isExecutable())
            VIMSEL_MISSING_PREREQUISITE("the agent program (scripts/install-deps installs it)");
        if (!g_noNetwork.isEmpty())
            VIMSEL_MISSING_PREREQUISITE(g_noNetwork.toUtf8());
    }

    // Runs a job to its end and then continues it. Both turns get the same reply, so what tells
    // them apart is the thread id, which must stay the same, and the words found in the second
    // request.
    void freshThenResumed()
    {
        RealAgent f;
        f.replies = {AccountPeer::Reply::raw(200, streamOf(QStringLiteral("All done.\nOUTCOME: {\"outcome\": \"ok\"}")),
                                             "text/event-stream")};
        BackgroundJobs& jobs = f.make();
        const auto job = jobs.startJob(QStringLiteral("Real"), QStringLiteral("say hello"), std::nullopt, std::nullopt);
        QVERIFY(job);
        const Job fresh = f.waitForEnd(job->id);
        QCOMPARE(fresh.status, Job::Status::done);
        QCOMPARE(fresh.summary, QStringLiteral("All done.\nOUTCOME: {\"outcome\": \"ok\"}"));
        QVERIFY(fresh.threadID && !fresh.threadID->isEmpty());
        QCOMPARE(f.turns().size(), 1);
        const AccountPeer::Request first = f.turns().first();
        QCOMPARE(first.header("authorization"), QByteArray("Bearer tok-real"));
        // The header carries the job's id in capitals and without braces.
        QCOMPARE(first.header("x-vimsel-job"), job->id.toString(QUuid::WithoutBraces).toUpper().toLatin1());
        // The body is JSON, so a line break in the prompt shows up as a backslash and an n.
        QVERIFY(first.body.contains("Task from the user (spoken, so read it generously):\\nsay hello"));
        // Nothing of the agent's lands in the user's own home.
        QVERIFY(!QFileInfo::exists(f.home + QStringLiteral("/.codex")));
        QVERIFY(jobs.agentSessionExists(*fresh.threadID));

        QVERIFY(jobs.continueJob(job->id, QStringLiteral("and one more thing")));
        const Job resumed = f.waitForEnd(job->id);
        QCOMPARE(resumed.status, Job::Status::done);
        QCOMPARE(resumed.threadID, fresh.threadID);
        QCOMPARE(f.turns().size(), 2);
        QVERIFY(f.turns().last().body.contains("and one more thing\\nCarry on in this folder"));
        QVERIFY(!QFileInfo::exists(f.home + QStringLiteral("/.codex")));
    }

    void aConnectorsTreeEndsWithTheJob()
    {
        RealAgent f;
        QVERIFY(f.server.isReady());
        f.addWrappedConnector();
        f.replies = {AccountPeer::Reply::raw(200, streamOf(QStringLiteral("Done.\nOUTCOME: {\"outcome\": \"ok\"}")),
                                             "text/event-stream")};
        BackgroundJobs& jobs = f.make();
        const auto job = jobs.startJob(QStringLiteral("Wrapped"), QStringLiteral("say hello"), std::nullopt, std::nullopt);
        QVERIFY(job);
        // The grandchild appears once the agent has started the connector, which takes real time.
        QTRY_VERIFY_WITH_TIMEOUT(!f.server.grandchildren().isEmpty(), 90000);
        const qint64 grandchild = f.server.grandchildren().first();
        // Without proof that it was alive, finding it gone later would mean nothing.
        QVERIFY(!test::WrappedMcpServer::isGone(grandchild));
        QCOMPARE(f.waitForEnd(job->id).status, Job::Status::done);
        // The agent's reaper reaps its tree before the run is said to end.
        QVERIFY(test::WrappedMcpServer::isGone(grandchild));
    }

    void aConnectorsTreeEndsWithItsHost_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        // SIGKILL cannot be caught, so in this row no code of the host gets a chance to clean up.
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void aConnectorsTreeEndsWithItsHost()
    {
        QFETCH(int, signal);
        QProcess host;
        // Starts this same program again. Its main() sees the option, holds a job open instead of
        // running tests, and prints its data folder as one line.
        host.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
        QVERIFY(host.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 90000);
        const QString folder = QString::fromUtf8(host.readLine()).trimmed();
        QTRY_VERIFY_WITH_TIMEOUT(!test::WrappedMcpServer::grandchildrenIn(folder).isEmpty(), 90000);
        const qint64 grandchild = test::WrappedMcpServer::grandchildrenIn(folder).first();
        QVERIFY(!test::WrappedMcpServer::isGone(grandchild));
        QVERIFY(::kill(pid_t(host.processId()), signal) == 0);
        QVERIFY(host.waitForFinished(20000));
        // Asked repeatedly, because the host is gone and there is nobody left whose end could be
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(test::WrappedMcpServer::isGone(grandchild), 20000);
    }

    // What the service answers, and the sentence the user gets for it. The service's own message
    // does not appear in that sentence.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("summary");
        QTest::newRow("401") << 401 << "bad token" << "Sign in again to run jobs.";
        QTest::newRow("429") << 429 << "slow down"
                             << "Vimsel was busy with another request. Start the job again in a moment.";
        QTest::newRow("budget") << 402 << "job_budget_reached: this job used its budget"
                                << "This job reached its budget ($1 of AI work). Start it again to continue.";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, summary);
        RealAgent f;
        // The one reply stays in place, so the agent gets the same refusal however often it asks.
        f.replies = {AccountPeer::Reply::json(status, QJsonObject{{"error", QJsonObject{{"message", message}}}})};
        BackgroundJobs& jobs = f.make();
        const auto job = jobs.startJob(QStringLiteral("Refused"), QStringLiteral("say hello"), std::nullopt, std::nullopt);
        QVERIFY(job);
        const Job end = f.waitForEnd(job->id);
        QCOMPARE(end.status, Job::Status::failed);
        QCOMPARE(end.summary, summary);
    }
};

// Enters the private network, then makes the application, then either holds a job as the host or
// runs the tests. A failure that comes without a reason is given a general one, so that init()
// cannot take it for success.
int main(int argc, char** argv)
{
    // Before any thread: the agent reaches nothing but the peer.
    if (!test::enterPrivateNetwork(&g_noNetwork) && g_noNetwork.isEmpty())
        g_noNetwork = QStringLiteral("no private network");
    QCoreApplication app(argc, argv);
    // A job with the wrapped connector whose turn never ends, until a
    // signal ends this process; prints where the grandchild's id goes.
    if (argc == 2 && qstrcmp(argv[1], "--host") == 0) {
        RealAgent f;
        f.addWrappedConnector();
        // The reply is held back, so the turn stays open and the connector stays up until the
        // signal comes.
        f.replies = {AccountPeer::Reply::raw(200, streamOf(QStringLiteral("Late."))).withDelay(600000)};
        if (!f.make().startJob(QStringLiteral("Held"), QStringLiteral("say hello"), std::nullopt, std::nullopt))
            return 1;
        std::printf("%s\n", QFile::encodeName(f.data.path()).constData());
        // Output to a pipe is buffered, so without the flush the line would stay here and the
        // waiting test would run into its timeout.
        std::fflush(stdout);
        return app.exec();
    }
    TstRealAgent test;
    // QTEST_MAIN would do this, but main() is written by hand here.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realagent.moc"
