#include "server/LocalLibraryServer.h"

#include "server/FileAnswer.h"
#include "server/HTTPRequestReader.h"
#include "server/HTTPServer.h"
#include "server/LibraryRouter.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/SafeFileReader.h"
#include "store/Store.h"

#include <QFile>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <QFileInfo>

namespace vimsel {

namespace {

constexpr qint64 thumbnailCap = 16 * 1024 * 1024;
// The threads that make a new catalog's search texts at once. With one a
// core, the server's thread, listing meanwhile, waited on them (the first
// list of a large library took 36-105 ms against 15-29 ms with two).
constexpr int indexingThreads = 2;

HTTPResponse missing()
{
    return HTTPResponse::error(QStringLiteral("not found"), 404);
}

QString segment(const QStringList& segments, qsizetype index)
{
    return index < segments.size() ? segments[index] : QString();
}

} // namespace

LocalLibraryServer::LocalLibraryServer(LibraryApi::Services services, Config config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_store(services.store)
    , m_preferences(services.preferences)
    , m_directory(services.store.directory())
    , m_api(std::move(services), *this)
{
    if (!m_config.runApart)
        m_config.runApart = [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); };
    m_return->loop = &m_loop;
    connect(&m_store, &Store::recordingsChanged, this, &LocalLibraryServer::publish);
    connect(&m_store, &Store::meetingsChanged, this, &LocalLibraryServer::publish);
}

LocalLibraryServer::~LocalLibraryServer()
{
    {
        const std::lock_guard lock(m_return->mutex);
        m_return->loop = nullptr;
    }
    if (m_http)
        m_loop.invoke([this] { delete std::exchange(m_http, nullptr); });
}

void LocalLibraryServer::start()
{
    if (m_port)
        return;
    if (!m_loopRunning) {
        m_loopRunning = m_loop.start("library-server");
        if (!m_loopRunning) {
            diagnosticLog(QStringLiteral("library server could not start: ")
                          + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // The catalog is there before the first request can come.
        publish();
    }
    bool listening = false;
    QString error;
    m_loop.invoke([&] {
        if (!m_http) {
            HTTPServer::Config config{m_config.port, m_config.limits, m_config.maxConnections, m_config.admits,
                                      [this](const HTTPRequest& head) {
                                          return LibraryRouter::bodyLimit(LibraryRouter::match(head, m_access).route);
                                      }};
            m_http = new HTTPServer(m_loop, std::move(config),
                                    [this](const HTTPRequest& request, const HTTPReply& reply) { route(request, reply); });
        }
        listening = m_http->start(error);
        m_access = ServerAccess{m_http->serverPort(), m_config.extensionID};
        m_cap = m_http->cap();
    });
    if (!listening) {
        diagnosticLog(QStringLiteral("library server could not start: ") + error);
        return;
    }
    m_port = m_access.port;
    diagnosticLog(QStringLiteral("library server on ") + baseURL()->toString());
}

void LocalLibraryServer::publish()
{
    if (!m_loopRunning)
        return;
    // Handed over before any answer the main thread makes after this
    // change, so that the next list shows it. Of changes handed over
    // together only the last is made.
    const quint64 generation = ++m_published;
    m_loop.post([this, generation, recordings = m_store.recordings(), meetings = m_store.meetings()] {
        if (generation != m_published.load())
            return;
        m_catalog = LibraryCatalog(recordings, meetings, &m_catalog);
        indexCatalog();
    });
}

void LocalLibraryServer::indexCatalog()
{
    for (LibraryCatalog::Texts& share : m_catalog.unindexed(indexingThreads)) {
        m_config.runApart([this, back = m_return, texts = std::make_shared<LibraryCatalog::Texts>(std::move(share))] {
            texts->make();
            const std::lock_guard lock(back->mutex);
            if (back->loop)
                back->loop->post([this, texts] {
                    m_catalog.index(std::move(*texts));
                    answerSearches();
                });
        });
    }
    answerSearches();
}

void LocalLibraryServer::answerSearches()
{
    if (m_searches.empty() || !m_catalog.isReadyFor(m_searches.front().first))
        return;
    for (const auto& [query, reply] : std::exchange(m_searches, {}))
        reply.send(HTTPResponse::json({{QStringLiteral("items"), m_catalog.items(query)}}));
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

void LocalLibraryServer::media(const QString& id, const HTTPRequest& request, const HTTPReply& reply) const
{
    const std::optional<QUuid> uuid = json::readUuid(QJsonValue(id));
    const Recording* recording = uuid ? m_catalog.recording(*uuid) : nullptr;
    const std::optional<ConfinedPath> file = recording ? recording->file(m_preferences) : std::nullopt;
    if (!file || recording->isVideoRemoved()) {
        reply.send(missing());
        return;
    }
    const QString type = QFileInfo(file->name()).suffix() == QLatin1String("webm") ? QStringLiteral("video/webm")
                                                                                   : QStringLiteral("video/mp4");
    m_http->deliverFile(reply.id(), FileAnswer::prepare(*file, type, request.header(QStringLiteral("range"))));
}

HTTPResponse LocalLibraryServer::thumbnail(const QString& id) const
{
    const std::optional<QUuid> uuid = json::readUuid(QJsonValue(id));
    const Recording* recording = uuid ? m_catalog.recording(*uuid) : nullptr;
    // A record that reaches no file of the library shows nothing of it.
    const std::optional<ConfinedPath> file = Recording::thumbnail(m_directory, *uuid);
    if (!recording || !recording->file(m_preferences) || !file)
        return missing();
    const SafeFileReader::Result picture = SafeFileReader::read(file->path(), thumbnailCap);
    if (!picture.isRead())
        return missing();
    HTTPResponse response;
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("image/jpeg")},
                        {QStringLiteral("Cache-Control"), QStringLiteral("max-age=300")}};
    response.body = picture.bytes;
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
        reply.send(missing());
        return;
    case listItems: {
        const auto q = request.query.constFind(QStringLiteral("q"));
        const std::optional<QString> query = q == request.query.constEnd() ? std::nullopt : std::optional<QString>(*q);
        if (!m_catalog.isReadyFor(query)) {
            m_searches.emplace_back(query, reply);
            return;
        }
        reply.send(HTTPResponse::json({{QStringLiteral("items"), m_catalog.items(query)}}));
        return;
    }
    case media:
        this->media(segment(match.segments, 1), request, reply);
        return;
    case thumbnail:
        reply.send(this->thumbnail(segment(match.segments, 1)));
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
        &m_api,
        [this, match, held = request, reply]() mutable {
            m_api.handle(match, held, reply);
            // A large body may be let go last here: its memory goes back
            // after that.
            const bool large = held.body.size() >= HTTPRequestReader::largeBodyBytes;
            held = HTTPRequest();
            if (large)
                m_loop.post([this] {
                    if (m_http)
                        m_http->releaseMemory();
                });
        },
        Qt::QueuedConnection);
}

} // namespace vimsel
