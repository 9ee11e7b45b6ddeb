#pragma once

#include "jobs/AgentEventStream.h"
#include "jobs/ConnectorServers.h"
#include "jobs/JobRunner.h"
#include "jobs/JobUpdates.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class AgentProcess;

// The real launch of a job run: waits for the connected apps, the
// connectors' tokens and tools and the model, then starts the agent program
// with its arguments, environment and input, and turns its output into job
// changes. Main thread only.
class AgentRunner : public QObject, public JobRunner {
    Q_OBJECT

public:
    // A connector whose sign-in the keyring did not tell in time is in
    // `keyringSilent`, one whose sign-in could not be refreshed in time in
    // `refreshFailed` (with the failure's text): the run goes without it,
    // and the job says so.
    struct ConnectorTokens {
        QHash<QUuid, QString> tokens;
        QList<QUuid> keyringSilent;
        QHash<QUuid, QString> refreshFailed;
    };
    struct ConnectorToolNames {
        QHash<QUuid, QStringList> names;
        QList<QUuid> keyringSilent;
        // Those whose tools could not be listed.
        QList<QUuid> unlisted;
    };

    // What the launch needs of the account and the connectors.
    struct Hooks {
        std::function<bool()> signedIn;
        std::function<std::optional<QString>()> storedToken;
        // The account service's API address.
        std::function<QString()> apiBase;
        // Finishes once the connected apps are known (at once when they are).
        std::function<QCoro::Task<>()> loadConnectedApps;
        // The connected-apps connector, when usable.
        std::function<std::optional<Connector>()> appsConnector;
        // The connector guidance and the connected-apps guidance; empty when absent.
        std::function<QString(const QList<Connector>&)> connectorGuidance;
        std::function<QString()> appsGuidance;
        std::function<QCoro::Task<ConnectorTokens>(QList<Connector>)> connectorTokens;
        std::function<QCoro::Task<ConnectorToolNames>(QList<Connector>)> connectorTools;
        std::function<QCoro::Task<QString>()> agentModel;
        // The agent service reported a failure (the account is refreshed).
        std::function<void(const QString&)> noteAgentFailure;
        ConnectorServers::Catalogue catalogue;
        // The application's own environment.
        QProcessEnvironment ownEnvironment = QProcessEnvironment::systemEnvironment();
    };

    struct Invocation {
        QStringList arguments;
        QProcessEnvironment environment;
        QByteArray input;
    };

    AgentRunner(QString dataDirectory, Hooks hooks, QObject* parent = nullptr);
    ~AgentRunner() override;

    void launch(BackgroundJobs& manager, Launch launch) override;

    // The arguments, environment and input of one run.
    static Invocation invocation(const QString& dataDirectory, const Job& job, const QString& folder,
                                 const QString& task, const QString& model, const QString& effort,
                                 const QString& token, const std::optional<QString>& resume,
                                 const QStringList& connectorArguments, const QProcessEnvironment& connectorVariables,
                                 const QProcessEnvironment& baseEnvironment);

    // Takes the connectors whose sign-in the keyring did not tell, or whose
    // sign-in could not be refreshed, out of `tools` (a connector without
    // tools is not offered) and names each by why, with those whose tools
    // could not be listed.
    static JobUpdates::LeftOut leaveOutUnread(const QList<Connector>& connectors, const ConnectorTokens& tokens,
                                              ConnectorToolNames& tools);

    // A chunk of a run's output; chunks of an outdated run are dropped.
    void receiveOutput(const QByteArray& bytes, const QUuid& job, int generation);
    int generation(const QUuid& job) const { return m_generations.value(job, 0); }
    void setGeneration(const QUuid& job, int generation) { m_generations.insert(job, generation); }
    void askHighEffort(const QUuid& job) override { m_highEffort.insert(job); }
    const Hooks& hooks() const { return m_hooks; }
    AgentEventStream& events() { return m_events; }

private:
    QCoro::Task<> run(QPointer<BackgroundJobs> manager, Launch launch);
    AgentProcess* startProcess(BackgroundJobs& manager, const Launch& launch, const QString& task,
                               const QString& model, const QList<Connector>& connectors,
                               const QHash<QUuid, QString>& tokens, const QHash<QUuid, QStringList>& tools);
    void runEnded(const QUuid& job, int status, int generation);

    QString m_dataDirectory;
    Hooks m_hooks;
    QPointer<BackgroundJobs> m_manager;
    AgentEventStream m_events;
    QHash<QUuid, int> m_generations;
    QSet<QUuid> m_highEffort;
};

} // namespace vimsel
