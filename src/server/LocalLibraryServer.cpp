#include "server/LocalLibraryServer.h"

#include "server/HTTPServer.h"
#include "server/LibraryRouter.h"
#include "store/DiagnosticLog.h"

#include <QFile>

namespace vimsel {

LocalLibraryServer::LocalLibraryServer(LibraryApi::Services services, Config config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_api(std::move(services), *this)
{
    m_thread.setObjectName(QStringLiteral("vimsel.library-server"));
}

LocalLibraryServer::~LocalLibraryServer()
{
    if (m_http) {
        QMetaObject::invokeMethod(m_http, [http = m_http] { delete http; }, Qt::BlockingQueuedConnection);
        m_http = nullptr;
    }
    m_thread.quit();
    m_thread.wait();
}

void LocalLibraryServer::start()
{
    if (m_port)
        return;
    if (!m_thread.isRunning())
        m_thread.start();
    if (!m_http) {
        HTTPServer::Config config{m_config.port, m_config.limits, m_config.maxReceiving, m_config.admits};
        m_http = new HTTPServer(std::move(config),
                                [this](const HTTPRequest& request, const HTTPReply& reply) { route(request, reply); });
        m_http->moveToThread(&m_thread);
    }
    bool listening = false;
    QString error;
    quint16 bound = 0;
    QMetaObject::invokeMethod(
        m_http,
        [&] {
            listening = m_http->start(error);
            bound = m_http->serverPort();
            m_access = ServerAccess{bound, m_config.extensionID};
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        diagnosticLog(QStringLiteral("library server could not start: ") + error);
        return;
    }
    m_port = bound;
    diagnosticLog(QStringLiteral("library server on ") + baseURL()->toString());
}

std::optional<QUrl> LocalLibraryServer::baseURL() const
{
    if (!m_port)
        return std::nullopt;
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(*m_port));
}

HTTPResponse LocalLibraryServer::webApp(const QString& path)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return HTTPResponse::text(QStringLiteral("The library web app is missing from this build."), 500);
    HTTPResponse response;
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8")},
                        {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")}};
    response.body = page.readAll();
    return response;
}

void LocalLibraryServer::route(const HTTPRequest& request, const HTTPReply& reply)
{
    using enum LibraryRouter::Route;
    const LibraryRouter::Match match = LibraryRouter::match(request, m_access);
    switch (match.route) {
    case forbidden:
        reply.send(HTTPResponse::error(QStringLiteral("forbidden"), 403));
        return;
    case status:
        reply.send(HTTPResponse::json({{QStringLiteral("app"), QStringLiteral("Vimsel")}, {QStringLiteral("ok"), true}}));
        return;
    case webApp:
        reply.send(LocalLibraryServer::webApp(m_config.webAppPath));
        return;
    case notFound:
        reply.send(HTTPResponse::error(QStringLiteral("not found"), 404));
        return;
    case browserResult:
    case browserStop:
        // Acknowledged before the bridge looks at it.
        reply.send(HTTPResponse::json({{QStringLiteral("ok"), true}}));
        break;
    default:
        break;
    }
    QMetaObject::invokeMethod(
        &m_api, [api = &m_api, match, request, reply] { api->handle(match, request, reply); }, Qt::QueuedConnection);
}

} // namespace vimsel
