#include "boards/ReferencePhotos.h"

#include "boards/EncyclopediaSearch.h"
#include "cards/WebRequests.h"
#include "cards/api/WebLookups.h"
#include "kit/Graphemes.h"
#include "kit/Latch.h"
#include "store/DiagnosticLog.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace vimsel {

namespace {

struct Arrival {
    std::optional<QImage> picture;
    bool timer = false;
};

// What the racers bring, in order; each arrival opens the latch the race
// waits at and sets out a new one.
struct Race {
    QList<Arrival> arrivals;
    int running = 0;
    std::shared_ptr<Latch> next = std::make_shared<Latch>();

    void arrive(Arrival arrival)
    {
        arrivals << std::move(arrival);
        std::exchange(next, std::make_shared<Latch>())->open();
    }
};

QCoro::Task<> runRacer(std::shared_ptr<Race> race, QCoro::Task<std::optional<QImage>> racer)
{
    std::optional<QImage> picture = co_await racer;
    --race->running;
    race->arrive({std::move(picture), false});
}

// A search that no longer matters once `stop` is asked: the caller goes on
// with none, and the search's answer is dropped when it comes.
QCoro::Task<std::optional<QList<WebImage>>> unlessStopped(QCoro::Task<QList<WebImage>> search, std::stop_token stop)
{
    struct Slot {
        std::optional<QList<WebImage>> value;
        Latch done;
    };
    auto slot = std::make_shared<Slot>();
    [](std::shared_ptr<Slot> into, QCoro::Task<QList<WebImage>> task) -> QCoro::Task<> {
        into->value = co_await task;
        into->done.open();
    }(slot, std::move(search));
    const std::stop_callback onStop(stop, [slot] {
        QMetaObject::invokeMethod(&slot->done, [slot] { slot->done.open(); }, Qt::QueuedConnection);
    });
    co_await slot->done.wait();
    co_return std::move(slot->value);
}

} // namespace

ReferencePhotos::ReferencePhotos(Services services)
    : m_services(std::move(services))
{
}

QCoro::Task<std::optional<QImage>> ReferencePhotos::webReferencePhoto(QString subject, std::stop_token stop)
{
    if (!hookFilled(bool(m_services.web), "boards: the reference photos", "web"))
        co_return std::nullopt;
    WebLookups* web = m_services.web;
    const std::optional<QList<WebImage>> hits = co_await unlessStopped(web->findPictures(subject, 3), stop);
    if (!hits)
        co_return std::nullopt;
    for (qsizetype i = 0; i < std::min<qsizetype>(hits->size(), 3); ++i) {
        if (stop.stop_requested())
            co_return std::nullopt;
        const QUrl full = hits->at(i).full;
        if (full.scheme() != QLatin1String("https"))
            continue;
        std::optional<QImage> picture =
            co_await web->downloadImage(full, downloadSeconds, EncyclopediaSearch::maxPicture, stop);
        if (picture)
            co_return picture;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QImage>> ReferencePhotos::encyclopediaReferencePhoto(QString subject, std::stop_token stop)
{
    WebRequestOptions search;
    search.userAgent = EncyclopediaSearch::userAgent;
    search.maxBytes = EncyclopediaSearch::maxBody - 1;
    search.timeout = std::chrono::milliseconds(int(downloadSeconds * 1000));
    search.ssl = m_services.ssl;
    WebLookups* web = m_services.web;
    const WebFetch answer =
        co_await fetchWeb(EncyclopediaSearch::url(m_services.site, Graphemes::left(subject, 80)), "application/json",
                          {}, search, stop);
    if (!answer.body)
        co_return std::nullopt;
    const std::optional<QString> source = EncyclopediaSearch::thumbnail(*answer.body);
    const QUrl picture = source ? QUrl(*source, QUrl::StrictMode) : QUrl();
    if (!picture.isValid() || picture.scheme() != QLatin1String("https") || !web)
        co_return std::nullopt;
    co_return co_await web->downloadImage(picture, downloadSeconds, EncyclopediaSearch::maxPicture, stop);
}

QCoro::Task<std::optional<QImage>> ReferencePhotos::referencePhoto(QString subject, double timeLimit)
{
    auto race = std::make_shared<Race>();
    std::stop_source stop;
    race->running = 2;
    runRacer(race, webReferencePhoto(subject, stop.get_token()));
    runRacer(race, encyclopediaReferencePhoto(subject, stop.get_token()));
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [race] { race->arrive({std::nullopt, true}); });
    timer.start(std::chrono::milliseconds(std::max(0, int(timeLimit * 1000))));

    const auto arrived = [race](qsizetype count) -> QCoro::Task<> {
        while (race->arrivals.size() < count) {
            const std::shared_ptr<Latch> latch = race->next;
            co_await latch->wait();
        }
    };
    co_await arrived(1);
    std::optional<QImage> result = race->arrivals[0].picture;
    if (!result && !race->arrivals[0].timer) {
        // One source came back empty: one more wait, no third.
        co_await arrived(2);
        result = race->arrivals[1].picture;
    }
    timer.stop();
    stop.request_stop();
    while (race->running > 0) {
        const std::shared_ptr<Latch> latch = race->next;
        co_await latch->wait();
    }
    co_return result;
}

} // namespace vimsel
