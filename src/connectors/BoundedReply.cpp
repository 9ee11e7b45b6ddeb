#include "connectors/BoundedReply.h"

#include "kit/Latch.h"

#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace vimsel {

namespace {

// A 3xx head: a redirect followed or refused, whose body is never read.
bool isRedirect(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

// The most room a body gets at its start (only what is written is ever
// resident).
constexpr qint64 maxReserved = 16 * 1024 * 1024;

} // namespace

QCoro::Task<BoundedReply::Answer> BoundedReply::read(QNetworkReply* reply, Limits limits)
{
    platform::Clock& clock = limits.clock ? *limits.clock : platform::Clock::system();
    reply->setReadBufferSize(readBufferBytes);
    Answer answer;
    // Set once: what ended the reading before the reply's own end.
    std::optional<Outcome> ended;
    const QPointer<QNetworkReply> running(reply);
    // Aborted at once, so that nothing more is taken from the socket; this
    // routine resumes later, from the event loop, never inside the reply's
    // own signals.
    const auto end = [running, &ended](Outcome why) {
        if (ended)
            return;
        ended = why;
        if (running && running->isRunning())
            running->abort();
    };
    const auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto take = [&] {
        if (ended || isRedirect(*reply))
            return;
        // Room for the whole cap at once: a growing body is never copied.
        if (answer.body.capacity() == 0)
            answer.body.reserve(qsizetype(std::min<qint64>(limits.maxBytes, maxReserved)) + 1);
        const qint64 room = limits.maxBytes - answer.body.size();
        answer.body += reply->read(std::clamp<qint64>(reply->bytesAvailable(), 0, room + 1));
        if (answer.body.size() > limits.maxBytes)
            end(Outcome::tooLarge);
        else if (limits.enough && limits.enough(status(), answer.body))
            end(Outcome::enough);
    };

    const auto finished = std::make_shared<Latch>();
    const QObject handlers;
    QObject::connect(reply, &QNetworkReply::finished, finished.get(), [latch = finished.get()] {
        QMetaObject::invokeMethod(latch, [latch] { latch->open(); }, Qt::QueuedConnection);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &handlers, [&] {
        // Said again now that the request runs: the network thread only
        // hears of a change, and holds back the socket from then on.
        reply->setReadBufferSize(readBufferBytes);
        if (ended || isRedirect(*reply))
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (limits.enough && limits.enough(status(), answer.body))
            end(Outcome::enough);
        else if (length.isValid() && length.toLongLong() > limits.maxBytes)
            end(Outcome::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &handlers, take);
    const std::unique_ptr<platform::Clock::Timer> deadline =
        clock.after(limits.deadline - clock.now(), [&end] { end(Outcome::timedOut); });
    if (clock.now() >= limits.deadline)
        end(Outcome::timedOut);
    // From any thread: the abort itself is queued to the reply's.
    const std::stop_callback onStop(limits.stop, [running] {
        QMetaObject::invokeMethod(
            running, [running] { if (running && running->isRunning()) running->abort(); }, Qt::QueuedConnection);
    });

    co_await finished->wait();

    if (!ended && limits.stop.stop_requested())
        ended = Outcome::stopped;
    if (!ended)
        take();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid())
        answer.status = code.toInt();
    answer.finalURL = reply->url();
    answer.headers = reply->rawHeaderPairs();
    answer.error = reply->error();
    if (ended && *ended != Outcome::enough) {
        answer.outcome = *ended;
        answer.body.clear();
    } else if (ended) {
        answer.outcome = Outcome::enough;
    } else if (code.isValid() && isRedirect(*reply)) {
        // A redirect the caller refused: the 3xx answer is the answer.
        answer.outcome = Outcome::finished;
    } else if (!code.isValid() || (reply->error() > QNetworkReply::NoError && reply->error() < 200)) {
        // Codes below 200 are the connection's own: refused, closed early.
        answer.outcome = Outcome::transport;
    } else {
        answer.outcome = answer.body.size() > limits.maxBytes ? Outcome::tooLarge : Outcome::finished;
    }
    co_return answer;
}

} // namespace vimsel
