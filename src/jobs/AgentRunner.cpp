#include "jobs/AgentRunner.h"

#include "jobs/AgentHome.h"
#include "jobs/AgentProcess.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobInstructions.h"
#include "jobs/JobUpdates.h"
#include "jobs/TomlString.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"

#include <QDir>

namespace vimsel {

namespace {

QString pythonLibrary(const QString& dataDirectory)
{
    return QDir(QDir(dataDirectory).filePath(QStringLiteral("jobs"))).filePath(QStringLiteral(".pylib"));
}

} // namespace

AgentRunner::AgentRunner(QString dataDirectory, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(std::move(dataDirectory))
    , m_hooks(std::move(hooks))
    , m_events({[this](const QUuid& id, const std::function<void(Job&)>& change) {
                    if (m_manager)
                        m_manager->updateJob(id, change);
                },
                [this](const QString& text) {
                    if (hookFilled(bool(m_hooks.noteAgentFailure), "jobs: the agent runner", "note agent failure"))
                        m_hooks.noteAgentFailure(text);
                }})
{
}

AgentRunner::~AgentRunner() = default;

void AgentRunner::launch(BackgroundJobs& manager, Launch launch)
{
    m_manager = &manager;
    run(QPointer<BackgroundJobs>(&manager), std::move(launch));
}

QCoro::Task<> AgentRunner::run(QPointer<BackgroundJobs> manager, Launch launch)
{
    const QPointer<AgentRunner> self(this);
    const bool signedIn = m_hooks.signedIn && m_hooks.signedIn();
    if (signedIn && hookFilled(bool(m_hooks.loadConnectedApps), "jobs: the agent runner", "load connected apps"))
        co_await m_hooks.loadConnectedApps();
    if (!self)
        co_return;

    const QUuid appsID = m_hooks.catalogue.appsConnectorID;
    QList<Connector> connectors;
    if (hookFilled(bool(m_hooks.appsConnector), "jobs: the agent runner", "apps connector")) {
        if (const auto apps = m_hooks.appsConnector())
            connectors.append(*apps);
    }
    for (const Connector& connector : std::as_const(launch.connectors)) {
        if (connector.id != appsID)
            connectors.append(connector);
    }
    QString guidance;
    for (const QString& block : {m_hooks.connectorGuidance ? m_hooks.connectorGuidance(connectors) : QString(),
                                 m_hooks.appsGuidance ? m_hooks.appsGuidance() : QString()}) {
        if (!block.isEmpty())
            guidance += block + QStringLiteral("\n\n");
    }
    const QString task = guidance + launch.prompt;

    // Tokens and tools are asked for together; the launch waits for both.
    ConnectorTokens tokens;
    ConnectorToolNames tools;
    if (!connectors.isEmpty()) {
        auto tokenTask = m_hooks.connectorTokens ? std::optional(m_hooks.connectorTokens(connectors)) : std::nullopt;
        auto toolTask = m_hooks.connectorTools ? std::optional(m_hooks.connectorTools(connectors)) : std::nullopt;
        if (tokenTask)
            tokens = co_await std::move(*tokenTask);
        if (!self)
            co_return;
        if (toolTask)
            tools = co_await std::move(*toolTask);
        if (!self)
            co_return;
    }
    const JobUpdates::LeftOut leftOut = leaveOutUnread(connectors, tokens, tools);
    QString model;
    if (hookFilled(bool(m_hooks.agentModel), "jobs: the agent runner", "agent model"))
        model = co_await m_hooks.agentModel();
    if (!self || !manager || !manager->takePendingLaunch(launch.job.id))
        co_return;

    if (AgentProcess* process = startProcess(*manager, launch, task, model, connectors, tokens.tokens, tools.names)) {
        manager->registerProcess(launch.job.id, process, leftOut);
        co_return;
    }
    manager->launchFailed(launch.job.id);
}

JobUpdates::LeftOut AgentRunner::leaveOutUnread(const QList<Connector>& connectors, const ConnectorTokens& tokens,
                                                ConnectorToolNames& tools)
{
    JobUpdates::LeftOut out;
    for (const Connector& connector : connectors) {
        if (!connector.enabled)
            continue;
        // Without the keyring's word on its sign-in, or without a fresh
        // token, a server that takes no other token cannot be reached.
        const bool tokenless = !connector.command && !connector.resolvedToken();
        const bool tokenUnread = tokenless && tokens.keyringSilent.contains(connector.id);
        const bool refreshFailed = tokenless && tokens.refreshFailed.contains(connector.id);
        if (tokenUnread || tools.keyringSilent.contains(connector.id)) {
            tools.names.remove(connector.id);
            out.keyringSilent.append(connector.name);
        } else if (refreshFailed) {
            tools.names.remove(connector.id);
            out.signInFailed.append(connector.name);
        } else if (tools.unlisted.contains(connector.id)) {
            tools.names.remove(connector.id);
            out.unlisted.append(connector.name);
        }
    }
    if (!out.keyringSilent.isEmpty())
        diagnosticLog(QStringLiteral("job run: the keyring did not answer in time; left out %1 connector(s)")
                          .arg(out.keyringSilent.size()));
    if (!out.signInFailed.isEmpty())
        diagnosticLog(QStringLiteral("job run: a sign-in could not be refreshed; left out %1 connector(s)")
                          .arg(out.signInFailed.size()));
    if (!out.unlisted.isEmpty())
        diagnosticLog(
            QStringLiteral("job run: tools could not be listed; left out %1 connector(s)").arg(out.unlisted.size()));
    return out;
}

AgentRunner::Invocation AgentRunner::invocation(const QString& dataDirectory, const Job& job, const QString& folder,
                                                const QString& task, const QString& model, const QString& effort,
                                                const QString& token, const std::optional<QString>& resume,
                                                const QStringList& connectorArguments,
                                                const QProcessEnvironment& connectorVariables,
                                                const QProcessEnvironment& baseEnvironment)
{
    const QString library = pythonLibrary(dataDirectory);
    const QString network = QStringLiteral("sandbox_workspace_write.network_access=true");
    const QString roots =
        QStringLiteral("sandbox_workspace_write.writable_roots=[") + tomlString(library) + u']';
    const QString effortArgument = QStringLiteral("model_reasoning_effort=\"") + effort + u'"';
    Invocation out;
    if (resume) {
        out.arguments = {QStringLiteral("exec"), QStringLiteral("resume"), QStringLiteral("--json"),
                         QStringLiteral("--skip-git-repo-check"), QStringLiteral("-c"),
                         QStringLiteral("sandbox_mode=\"workspace-write\""), QStringLiteral("-c"), network,
                         QStringLiteral("-c"), roots, QStringLiteral("-c"), effortArgument, QStringLiteral("-m"),
                         model};
    } else {
        out.arguments = {QStringLiteral("exec"), QStringLiteral("--json"), QStringLiteral("--skip-git-repo-check"),
                         QStringLiteral("-s"), QStringLiteral("workspace-write"), QStringLiteral("-c"), network,
                         QStringLiteral("-c"), roots, QStringLiteral("-c"), effortArgument, QStringLiteral("-m"),
                         model, QStringLiteral("-C"), folder};
    }
    out.arguments += AgentHome::providerOverrides(json::uuidText(job.id));
    out.arguments += connectorArguments;
    if (resume)
        out.arguments << *resume << QStringLiteral("-");

    out.environment = baseEnvironment;
    out.environment.insert(QStringLiteral("VIMSEL_TOKEN"), token);
    for (const QString& name : connectorVariables.keys())
        out.environment.insert(name, connectorVariables.value(name));
    out.environment.insert(QStringLiteral("PATH"), AgentHome::searchPath(QDir::homePath()));
    out.environment.insert(QStringLiteral("VIMSEL_PYLIB"), library);
    out.environment.insert(QStringLiteral("PYTHONPATH"), library);

    out.input = resume ? task.toUtf8() : (jobInstructions() + task).toUtf8();
    return out;
}

AgentProcess* AgentRunner::startProcess(BackgroundJobs& manager, const Launch& launch, const QString& task,
                                        const QString& model, const QList<Connector>& connectors,
                                        const QHash<QUuid, QString>& tokens,
                                        const QHash<QUuid, QStringList>& tools)
{
    const QString folder = manager.folder(launch.job);
    // A job whose stored name reaches no folder of its own runs nowhere.
    if (folder.isEmpty())
        return nullptr;
    const std::optional<QString> token = m_hooks.storedToken ? m_hooks.storedToken() : std::nullopt;
    if (!token)
        return nullptr;
    if (hookFilled(bool(m_hooks.apiBase), "jobs: the agent runner", "api base"))
        AgentHome::setAPIBase(m_hooks.apiBase());
    const QProcessEnvironment base = AgentHome::environment(m_dataDirectory, m_hooks.ownEnvironment);
    const QString effort = m_highEffort.remove(launch.job.id) ? QStringLiteral("high") : QStringLiteral("medium");

    QList<Connector> withTokens = connectors;
    for (Connector& connector : withTokens) {
        if (const auto found = tokens.constFind(connector.id); found != tokens.cend())
            connector.accountToken = *found;
    }
    QProcessEnvironment connectorVariables;
    const QStringList connectorArguments =
        ConnectorServers::overrides(withTokens, tools, connectorVariables, m_hooks.catalogue);
    QDir().mkpath(pythonLibrary(m_dataDirectory));
    const Invocation call = invocation(m_dataDirectory, launch.job, folder, task, model, effort, *token,
                                       launch.resume, connectorArguments, connectorVariables, base);

    const QUuid id = launch.job.id;
    const int generation = m_generations.value(id, 0) + 1;
    m_generations.insert(id, generation);
    auto* process = new AgentProcess;
    process->setStopGraceMs(manager.stopGraceMs());
    connect(process, &AgentProcess::output, this,
            [this, id, generation](const QByteArray& chunk) { receiveOutput(chunk, id, generation); });
    connect(process, &AgentProcess::ended, this,
            [this, id, generation](int status) { runEnded(id, status, generation); });
    if (!process->start(launch.agentPath, call.arguments, call.environment, folder)) {
        delete process;
        m_generations.insert(id, generation - 1);
        return nullptr;
    }
    process->writeInput(call.input);
    diagnosticLog(launch.resume ? QStringLiteral("job run: thread resumed") : QStringLiteral("job run: fresh"));
    return process;
}

void AgentRunner::receiveOutput(const QByteArray& bytes, const QUuid& job, int generation)
{
    const auto current = m_generations.constFind(job);
    if (current == m_generations.cend() || (generation != *current && generation != *current - 1))
        return;
    m_events.receive(job, bytes);
}

void AgentRunner::runEnded(const QUuid& job, int status, int generation)
{
    const auto current = m_generations.constFind(job);
    if (current == m_generations.cend() || *current != generation)
        return;
    m_generations.insert(job, generation + 1);
    m_events.forget(job);
    if (m_manager)
        m_manager->runEnded(job, status);
}

} // namespace vimsel
