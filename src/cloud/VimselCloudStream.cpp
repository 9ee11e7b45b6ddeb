// Streamed AI replies: server-sent events over one POST.
#include "cloud/VimselCloud.h"

#include "cloud/ReplyWatch.h"
#include "cloud/ServerEventReader.h"
#include "store/DiagnosticLog.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace vimsel {

namespace {

// An error reply is read only this far (and one byte beyond).
constexpr qsizetype errorBodyLimit = 4096;

int statusOf(const QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// What arrives while the reply is in flight.
struct StreamState {
    StreamState(CloudService::DeltaHandler onDelta, std::function<void()> onSearch)
        : reader(std::move(onDelta), std::move(onSearch))
    {
    }

    ServerEventReader reader;
    QByteArray errorBody;
    bool stopped = false;

    // Reads what is buffered; true once nothing more is wanted.
    bool take(QNetworkReply* reply)
    {
        if (stopped)
            return true;
        const int status = statusOf(reply);
        if (status >= 200 && status <= 299) {
            const QByteArray bytes = reply->readAll();
            stopped = reader.feed(bytes) != ServerEventReader::State::reading;
        } else {
            errorBody += reply->read(errorBodyLimit + 1 - errorBody.size());
            stopped = errorBody.size() > errorBodyLimit;
        }
        return stopped;
    }
};

} // namespace

QCoro::Task<CloudResult<QString>> VimselCloud::streamTalk(QString path, QJsonObject body,
                                                          std::function<void()> onSearch, DeltaHandler onDelta)
{
    // Without a handler the reader would skip search events.
    if (!onSearch)
        onSearch = [] {};
    return readEvents(std::move(path), std::move(body), std::move(onSearch), std::move(onDelta));
}

QCoro::Task<CloudResult<QString>> VimselCloud::stream(QString path, QJsonObject body, DeltaHandler onDelta)
{
    return readEvents(std::move(path), std::move(body), {}, std::move(onDelta));
}

QCoro::Task<CloudResult<QString>> VimselCloud::readEvents(QString path, QJsonObject body,
                                                          std::function<void()> onSearch, DeltaHandler onDelta)
{
    QPointer<VimselCloud> self(this);
    CloudResult<Request> prepared = prepareSignedIn("POST", path, 120, body);
    if (!prepared)
        co_return prepared.error();

    QNetworkReply* reply = m_network.get().post(prepared->request, prepared->body);
    auto state = std::make_shared<StreamState>(std::move(onDelta), std::move(onSearch));
    ReplyWatch watch(reply, ReplyWatch::Until::finished);
    // Pieces are handed on from here, line by line, as the bytes arrive.
    connect(reply, &QNetworkReply::readyRead, &watch, [reply, state, &watch] {
        if (state->take(reply))
            watch.stop();
    });
    co_await watch.wait();
    if (!self || !watch.reply())
        co_return TransportError::cancelled();
    // Nothing more is read; deleting the reply drops the transfer.
    QObject::disconnect(reply, &QNetworkReply::readyRead, &watch, nullptr);
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() && reply->error() != QNetworkReply::NoError)
        co_return TransportError{reply->error(), reply->errorString()};
    const int code = statusOf(reply);

    if (code < 200 || code > 299) {
        (void)state->take(reply);
        const QJsonObject object = QJsonDocument::fromJson(state->errorBody).object();
        co_return failure(code, object);
    }

    ServerEventReader& reader = state->reader;
    if (reader.state() == ServerEventReader::State::reading) {
        (void)state->take(reply);
        if (reader.state() == ServerEventReader::State::reading) {
            // Cut by the network (reset, time-out): that error, unchanged.
            if (reply->error() != QNetworkReply::NoError)
                co_return TransportError{reply->error(), reply->errorString()};
            reader.finish();
        }
    }
    if (reader.state() == ServerEventReader::State::done && reader.promptLine())
        diagnosticLog(*reader.promptLine());
    co_return reader.result();
}

QCoro::Task<CloudResult<QString>> VimselCloud::streamCompletion(CompletionRequest request, DeltaHandler onDelta)
{
    QPointer<VimselCloud> self(this);
    if (!storedToken())
        co_return CloudFailure::signedOut();
    request.effort.reset();
    request.taskID.reset();
    QList<Connector> kept;
    for (const Connector& connector : std::as_const(request.connectors)) {
        if (connector.isRemote())
            kept.append(connector);
    }
    request.connectors = kept;

    CloudResult<QString> streamed = co_await stream(QStringLiteral("/v1/ai/stream"), request.body(), onDelta);
    if (!self)
        co_return TransportError::cancelled();
    const CloudFailure* failed = streamed.ok() ? nullptr : streamed.error().failure();
    if (!failed || failed->kind() != CloudFailure::Kind::Server || failed->status() != 404)
        co_return streamed;

    CloudResult<QString> answer = co_await complete(std::move(request));
    if (!self)
        co_return TransportError::cancelled();
    if (answer && onDelta)
        onDelta(answer.value());
    co_return answer;
}

} // namespace vimsel
