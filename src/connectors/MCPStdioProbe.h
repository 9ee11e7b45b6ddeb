#pragma once

#include "connectors/ConnectorCatalog.h"
#include "connectors/ConnectorTools.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace vimsel {

class AgentProcess;
class Latch;

// One short run of a local MCP server: start the command, initialize, ask
// for the first page of tools, and end everything the command started as
// soon as the tools or any failure arrive. Its failures are MCPAuth
// failures. One probe serves one run. Main thread.
class MCPStdioProbe {
public:
    static constexpr qsizetype maximumOutput = 1048576;
    static constexpr qsizetype maximumMessage = 262144;

    // The Connectors page's test run: its bound, in seconds.
    static constexpr double testSeconds = 10;
    // A command whose input closed is given this long to end, so that its
    // exit, which says more, is what the failure tells.
    static constexpr int inputClosedGraceMs = 2000;

    // The number of tools the command lists, started with the environment's
    // values over the scrubbed agent environment. The check's failure, the
    // run's, or that the command did not answer in time after testSeconds,
    // as MCPAuth failures.
    static QCoro::Task<int> toolCount(Connector connector, QMap<QString, QString> environment);
    // One run bounded by `seconds`: TimeoutError when they pass first.
    static QCoro::Task<QList<ConnectorTools::Tool>> listTools(ConnectorCatalog::LocalServer server, double seconds);

    explicit MCPStdioProbe(ConnectorCatalog::LocalServer server);
    ~MCPStdioProbe();
    MCPStdioProbe(const MCPStdioProbe&) = delete;
    MCPStdioProbe& operator=(const MCPStdioProbe&) = delete;

    // The tools; has no bound of its own: a caller that wants one cancels.
    QCoro::Task<QList<ConnectorTools::Tool>> runTools();
    // Ends the run: the command did not answer in time.
    void cancel();

private:
    using Result = std::variant<QList<ConnectorTools::Tool>, std::exception_ptr>;

    void launch();
    void finish(Result result);
    void fail(const QString& message);
    void receive(const QByteArray& bytes);
    void handle(const QByteArray& message);
    void send(int id, const QString& method, const QJsonObject& params);
    void notify(const QString& method, const QJsonObject& params);
    void write(const QJsonObject& message);

    ConnectorCatalog::LocalServer m_server;
    // Deleted later: the run may end inside one of its signals.
    AgentProcess* m_process = nullptr;
    QByteArray m_buffer;
    bool m_running = false;
    bool m_initializeReceived = false;
    std::optional<Result> m_result;
    std::shared_ptr<Latch> m_done;
};

} // namespace vimsel
