#include "connectors/MCPStdioProbe.h"

#include "connectors/api/MCPAuth.h"
#include "jobs/AgentHome.h"
#include "jobs/AgentProcess.h"
#include "kit/Latch.h"
#include "kit/TimeLimit.h"

#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTimer>

namespace vimsel {

namespace {

const QString protocolVersion = QStringLiteral("2025-06-18");
// No sign-in is involved: the command itself kept quiet.
const QString silentCommand = QStringLiteral("The command did not answer in time.");

} // namespace

QCoro::Task<int> MCPStdioProbe::toolCount(Connector connector, QMap<QString, QString> environment)
{
    auto checked = ConnectorCatalog::validate(connector, environment);
    if (const auto* error = std::get_if<ConnectorCatalog::LocalCommandError>(&checked))
        throw MCPAuth::Failure::server(ConnectorCatalog::description(*error));
    try {
        const QList<ConnectorTools::Tool> tools =
            co_await listTools(std::get<ConnectorCatalog::LocalServer>(std::move(checked)), testSeconds);
        co_return int(tools.size());
    } catch (const TimeoutError&) {
        throw MCPAuth::Failure::server(silentCommand);
    }
}

QCoro::Task<QList<ConnectorTools::Tool>> MCPStdioProbe::listTools(ConnectorCatalog::LocalServer server, double seconds)
{
    auto probe = std::make_shared<MCPStdioProbe>(std::move(server));
    auto work = [probe]() -> QCoro::Task<QList<ConnectorTools::Tool>> { co_return co_await probe->runTools(); };
    const std::weak_ptr<MCPStdioProbe> held = probe;
    auto onTimeout = [held] {
        if (const auto running = held.lock())
            running->cancel();
    };
    co_return co_await raceTimeout(seconds, onTimeout, work);
}

MCPStdioProbe::MCPStdioProbe(ConnectorCatalog::LocalServer server)
    : m_server(std::move(server))
    , m_done(std::make_shared<Latch>())
{
}

MCPStdioProbe::~MCPStdioProbe()
{
    if (m_process) {
        QObject::disconnect(m_process, nullptr, nullptr, nullptr);
        m_process->killTree();
        m_process->deleteLater();
    }
}

QCoro::Task<QList<ConnectorTools::Tool>> MCPStdioProbe::runTools()
{
    m_running = true;
    try {
        launch();
    } catch (...) {
        finish(std::current_exception());
    }
    const std::shared_ptr<Latch> done = m_done;
    co_await done->wait();
    Result result = std::move(*m_result);
    if (auto* error = std::get_if<std::exception_ptr>(&result))
        std::rethrow_exception(*error);
    co_return std::get<QList<ConnectorTools::Tool>>(std::move(result));
}

void MCPStdioProbe::cancel()
{
    finish(std::make_exception_ptr(MCPAuth::Failure::server(silentCommand)));
}

void MCPStdioProbe::launch()
{
    // Only what an agent's child gets: the app's own environment would hand
    // the command the session bus, and with it the keyring.
    QProcessEnvironment environment = AgentHome::scrubbedEnvironment(QProcessEnvironment::systemEnvironment());
    for (auto it = m_server.environment.cbegin(); it != m_server.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    m_process = new AgentProcess;
    QObject::connect(m_process, &AgentProcess::output, m_process, [this](const QByteArray& chunk) { receive(chunk); });
    QObject::connect(m_process, &AgentProcess::ended, m_process, [this](int status) {
        fail(status != 0 ? QStringLiteral("The command exited during the MCP test.")
                         : QStringLiteral("The command stopped before returning its tools."));
    });
    QObject::connect(m_process, &AgentProcess::inputClosed, m_process, [this] {
        QTimer::singleShot(inputClosedGraceMs, m_process,
                           [this] { fail(QStringLiteral("The command's input closed during the MCP test.")); });
    });
    if (!m_process->start(m_server.command, m_server.arguments, environment, QString()))
        throw MCPAuth::Failure::server(m_process->errorString());
    send(1, QStringLiteral("initialize"),
         {{"protocolVersion", protocolVersion},
          {"capabilities", QJsonObject()},
          {"clientInfo", QJsonObject{{"name", "vimsel"}, {"version", "1.0"}}}});
}

void MCPStdioProbe::finish(Result result)
{
    if (!m_running)
        return;
    m_running = false;
    m_buffer.clear();
    if (m_process)
        m_process->killTree();
    m_result = std::move(result);
    m_done->open();
}

void MCPStdioProbe::fail(const QString& message)
{
    finish(std::make_exception_ptr(MCPAuth::Failure::server(message)));
}

void MCPStdioProbe::receive(const QByteArray& bytes)
{
    if (!m_running)
        return;
    if (m_buffer.size() + bytes.size() > maximumOutput) {
        fail(QStringLiteral("The command returned an oversized MCP response."));
        return;
    }
    m_buffer += bytes;
    QList<QByteArray> messages;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            break;
        QByteArray message = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (message.endsWith('\r'))
            message.chop(1);
        if (message.isEmpty())
            continue;
        if (message.size() > maximumMessage) {
            fail(QStringLiteral("The command returned an oversized MCP response."));
            return;
        }
        messages.append(message);
    }
    for (const QByteArray& message : std::as_const(messages)) {
        if (!m_running)
            return;
        handle(message);
    }
}

void MCPStdioProbe::handle(const QByteArray& message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const QJsonValue idValue = object.value(QStringLiteral("id"));
    if (!idValue.isDouble())
        return;
    const qint64 id = qint64(idValue.toDouble());
    if (object.contains(QStringLiteral("error"))) {
        fail(QStringLiteral("The command returned an MCP error for request %1.").arg(id));
        return;
    }
    if (id == 2) {
        try {
            finish(ConnectorTools::toolsPage(object).tools);
        } catch (const ConnectorTools::Failure&) {
            fail(QStringLiteral("The command returned an invalid tools/list response."));
        }
        return;
    }
    if (id == 1 && !m_initializeReceived && object.value(QStringLiteral("result")).isObject()) {
        m_initializeReceived = true;
        try {
            notify(QStringLiteral("notifications/initialized"), {});
            send(2, QStringLiteral("tools/list"), {});
        } catch (...) {
            finish(std::current_exception());
        }
    }
}

void MCPStdioProbe::send(int id, const QString& method, const QJsonObject& params)
{
    write({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
}

void MCPStdioProbe::notify(const QString& method, const QJsonObject& params)
{
    write({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void MCPStdioProbe::write(const QJsonObject& message)
{
    if (!m_running || !m_process || !m_process->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n'))
        throw MCPAuth::Failure::server(QStringLiteral("The command's input closed during the MCP test."));
}

} // namespace vimsel
