/*
 * Shows the newest request's result on one card and drops the results of older ones. A public call
 * puts up a loading state through presentPanel and hands the number it returns to a static
 * coroutine, which later stores the outcome with setContent; the signal then makes QML read body()
 * again. New requests and closing raise m_generation, so a coroutine whose number no longer
 * matches leaves the card alone. The coroutines hold the card through a QPointer, which must be
 * checked after a co_await before the card is touched again. The panel is made on first use and
 * then reused.
 */
#include "cards/ResultCardModel.h"

#include "cards/AnswerCard.h"
#include "cards/EventCardBody.h"
#include "cards/ImageStrip.h"
#include "cards/PlaceLookup.h"
#include "cards/ResultCardBody.h"
#include "cards/StockChart.h"
#include "cards/StockViewBody.h"
#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QLocale>
#include <QRegularExpression>

#include <coroutine>
#include <type_traits>

namespace vimsel {

namespace {

// The meeting point of a download and its deadline: whichever comes first
// resumes the waiting task, once.
struct DownloadRace {
    // Set by the first finish; a later one returns without changing the image or resuming anybody.
    bool done = false;
    std::optional<QImage> image;
    // Empty until the caller really suspends. A finish before that only leaves the result for
    // await_ready to notice.
    std::coroutine_handle<> waiter;
    std::stop_source stop;
    std::unique_ptr<platform::Clock::Timer> deadline;

    // Both runDownload and the deadline's callback call this while holding a shared pointer, so
    // the race outlives the resumed caller.
    void finish(std::optional<QImage> result)
    {
        if (done)
            return;
        done = true;
        image = std::move(result);
        // The handle is taken out before resuming because the caller runs on inside resume() and
        // may give up its own hold on the race.
        if (const auto caller = std::exchange(waiter, {}))
            caller.resume();
    }
};

// Holds the race by plain pointer, for the same reason; the caller keeps it.
struct DownloadAwaiter {
    DownloadRace* race;
    // True when the download ended before the wait began, as it does without lookups; the caller
    // then goes on without suspending.
    bool await_ready() const noexcept { return race->done; }
    void await_suspend(std::coroutine_handle<> caller) { race->waiter = caller; }
    std::optional<QImage> await_resume() const { return race->image; }
};
static_assert(std::is_trivially_destructible_v<DownloadAwaiter>);

// Shares ownership of the race: after a timeout downloadWithin is gone, yet this coroutine may
// still be waiting for the download and will call finish on the race afterwards.
QCoro::Task<> runDownload(std::shared_ptr<DownloadRace> race, WebLookups* lookups, QUrl url)
{
    std::optional<QImage> image;
    const std::stop_token stop = race->stop.get_token();
    if (lookups) {
        auto download = lookups->downloadImage(url, ResultCardModel::downloadSeconds, ResultCardModel::downloadBytes, stop);
        image = co_await download;
    }
    // A null picture counts as a failure, so the reference search moves on to its next candidate.
    race->finish(image && !image->isNull() ? image : std::nullopt);
}

} // namespace

// The strip's arguments are read from m_services, not from the moved-from parameter; this works
// because m_services is declared before m_strip.
ResultCardModel::ResultCardModel(QQmlEngine& engine, platform::Clock& clock, Services services, QObject* parent)
    : QObject(parent), m_engine(engine), m_clock(clock), m_services(std::move(services)),
      m_strip(std::make_unique<ImageStrip>(m_services.lookups, m_services.openLink))
{
    // Gives body() a case to describe before the first request arrives.
    m_content = ResultCardContent::loading(ResultCardContent::Kind::photos, QString());
}

ResultCardModel::~ResultCardModel()
{
    // The stack was given a plain pointer to the panel, so the panel must leave it before m_panel
    // is destroyed.
    if (m_panel && hookFilled(bool(m_services.stack), "cards: a result card", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

QWindow* ResultCardModel::panel() const
{
    return m_panel.get();
}

QString ResultCardModel::tidy(const QString& text)
{
    // The Unicode option makes \s match blanks such as the no-break space too. Joining comes
    // before the cut, so surplus blanks don't use up the 80 characters: "  red   panda " becomes
    // "red panda".
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return Graphemes::left(text.split(space, Qt::SkipEmptyParts).join(QLatin1Char(' ')), 80);
}

// Builds the whole map afresh on each read. The event stage is present in every case, whereas
// "stock" and "event" are there only for their own case, and "event" also needs the dates service.
QVariantMap ResultCardModel::body() const
{
    QVariantMap body = ResultCardBody::describe(m_content);
    body[QStringLiteral("eventStage")] = static_cast<int>(m_eventStage.stage);
    body[QStringLiteral("eventStageText")] = m_eventStage.text;
    if (m_content.what == ResultCardContent::Case::stock)
        body[QStringLiteral("stock")] = StockViewBody::describe(m_content.quote, m_content.range, QLocale());
    if (m_content.what == ResultCardContent::Case::event
        && hookFilled(bool(m_services.dates), "cards: a result card", "dates"))
        body[QStringLiteral("event")] = EventCardBody::describe(m_content, m_eventStage, *m_services.dates);
    return body;
}

void ResultCardModel::setContent(const ResultCardContent& content)
{
    m_content = content;
    // The strip is filled before the signal, so a view that reacts to contentChanged finds the new
    // pictures. Other cases leave the strip's pictures as they were.
    if (content.what == ResultCardContent::Case::images)
        m_strip->setImages(content.pictures);
    Q_EMIT contentChanged();
}

// Takes an int because the header only forward-declares SoundCues and so can't name its nested
// enum.
void ResultCardModel::play(int cue)
{
    if (hookFilled(bool(m_services.cues), "cards: a result card", "cues"))
        m_services.cues->play(static_cast<SoundCues::Cue>(cue), 1.0);
}

// Returns the new generation, which the caller must pass to its lookup. Without a stack the
// content and the number still change, but nothing is put on show.
int ResultCardModel::presentPanel(const ResultCardContent& content)
{
    // Comes first so that running lookups are outdated before the content changes; the pending
    // close of an added event goes next, or it could take down the new card.
    ++m_generation;
    dropClosing();
    // Set before the panel is made and measured, so the size requested below belongs to the new
    // content.
    setContent(content);
    if (!m_panel) {
        m_panel = std::make_unique<NotchCardPanel>(
            m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Cards/qml/ResultCardView.qml")),
            QVariantMap{{QStringLiteral("card"), QVariant::fromValue(this)}});
        // The card grows as its lookup's results replace the loading state.
        QPointer<NotchCardPanel> made(m_panel.get());
        NotchStack* stack = m_services.stack;
        m_panel->setOnResize([made, stack](const QSizeF& size) {
            if (made && stack)
                stack->resize(made, size);
        });
    }
    if (hookFilled(bool(m_services.stack), "cards: a result card", "stack")) {
        // Must be asked before present, which would make the answer true. The whoosh thus marks a
        // card that appears, not one whose content is replaced.
        const bool wasHeld = m_services.stack->holds(m_panel.get());
        const QSizeF size = m_services.stack->fittingSize(m_panel.get());
        // The stack keeps this callback, so it holds the card weakly.
        QPointer<ResultCardModel> self(this);
        m_services.stack->present(m_panel.get(), NotchStack::Slot::Talk, QStringLiteral("Talk"),
                                  [self] {
                                      if (self)
                                          self->clear();
                                  },
                                  size);
        if (!wasHeld)
            play(static_cast<int>(SoundCues::Cue::whoosh));
    }
    return m_generation;
}

// Outdates running lookups, then takes the panel off the stack. The panel and the content stay in
// memory for the next request.
void ResultCardModel::clear()
{
    ++m_generation;
    dropClosing();
    if (m_panel && hookFilled(bool(m_services.stack), "cards: a result card", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

void ResultCardModel::close()
{
    clear();
}

// Leaves the generation alone, so a lookup still running can fill the card after it was dragged
// out.
void ResultCardModel::keep()
{
    if (m_panel && hookFilled(bool(m_services.stack), "cards: a result card", "stack"))
        m_services.stack->release(m_panel.get());
}

void ResultCardModel::setEventStage(const ResultCardEventStage& stage)
{
    m_eventStage = stage;
    Q_EMIT contentChanged();
}

void ResultCardModel::openSource()
{
    if (m_content.what == ResultCardContent::Case::reference && m_content.source
        && AnswerCard::opensLink(*m_content.source)
        && hookFilled(bool(m_services.openLink), "cards: a result card", "open link"))
        m_services.openLink(*m_content.source);
}

// Gives a null picture while the list is shown ahead of its map, and also when the snapshot
// brought none.
QImage ResultCardModel::mapPicture() const
{
    if (m_content.what != ResultCardContent::Case::places || !m_content.map)
        return {};
    return *m_content.map;
}

// The row comes from QML and is checked against the current list, since a newer result may have
// fewer places than the one the button was made for.
void ResultCardModel::openDirections(int row)
{
    if (m_content.what == ResultCardContent::Case::places && row >= 0 && row < m_content.places.size()
        && hookFilled(bool(m_services.openLink), "cards: a result card", "open link"))
        m_services.openLink(directionsURL(m_content.places[row], m_services.mapsSite));
}

void ResultCardModel::openWebsite(int row)
{
    if (m_content.what != ResultCardContent::Case::places || row < 0 || row >= m_content.places.size()
        || !hookFilled(bool(m_services.openLink), "cards: a result card", "open link"))
        return;
    // Strict parsing turns a malformed address into an invalid URL instead of repairing it;
    // opensLink then decides whether the address is opened.
    const QUrl site(m_content.places[row].website, QUrl::StrictMode);
    if (AnswerCard::opensLink(site))
        m_services.openLink(site);
}

void ResultCardModel::openPlaceMap(int row)
{
    if (m_content.what == ResultCardContent::Case::places && row >= 0 && row < m_content.places.size()
        && hookFilled(bool(m_services.openLink), "cards: a result card", "open link"))
        m_services.openLink(mapsURL(m_content.places[row], m_services.mapsSite));
}

// A chart is built from the current quote on each call, so a new quote or box size needs no cache
// to be reset.
QString ResultCardModel::chartLine(double width, double height) const
{
    return StockChart(m_content.quote.points).linePath(QSizeF(width, height));
}

QString ResultCardModel::chartArea(double width, double height) const
{
    return StockChart(m_content.quote.points).areaPath(QSizeF(width, height));
}

QVariantList ResultCardModel::chartMarks(double height) const
{
    QVariantList marks;
    const QLocale locale;
    // Six significant digits without trailing zeros, in the default locale: 152.5 reads "152.5" in
    // English and "152,5" in German.
    for (const StockChart::Mark& mark : StockChart(m_content.quote.points).marks(height))
        marks.append(QVariantMap{{QStringLiteral("text"), locale.toString(mark.value, 'g', 6)},
                                 {QStringLiteral("y"), mark.y}});
    return marks;
}

QFont ResultCardModel::priceFont()
{
    return brandFaceFont(brandFaceName(FontWeight::Bold), 30);
}

void ResultCardModel::pickRange(const QString& range)
{
    // Passing no display selects the quiet path of showStock: the present quote stays visible
    // until the new one arrives.
    if (m_content.what == ResultCardContent::Case::stock)
        showStock(m_content.quote.symbol, range, std::nullopt);
}

void ResultCardModel::openCalendarApp()
{
    if (hookFilled(bool(m_services.openCalendar), "cards: a result card", "open calendar"))
        m_services.openCalendar();
    // Closes the card even when no calendar hook is set.
    close();
}

void ResultCardModel::openCalendarSettings()
{
    if (hookFilled(bool(m_services.openCalendar), "cards: a result card", "open calendar"))
        m_services.openCalendar();
}

// Like the other find methods, tidies the text once and uses it for both the loading line and the
// search. The coroutine takes its arguments by value, because the caller's references may be gone
// once it suspends.
void ResultCardModel::findPhotos(const QString& subject)
{
    const QString query = tidy(subject);
    const int g = presentPanel(ResultCardContent::loading(ResultCardContent::Kind::photos,
                                                          QStringLiteral("Finding photos of ") + query + QStringLiteral("\u2026")));
    photoSearch(QPointer<ResultCardModel>(this), query, g);
}

void ResultCardModel::findPhoto(const QString& subject)
{
    const QString query = tidy(subject);
    const int g = presentPanel(ResultCardContent::loading(ResultCardContent::Kind::reference,
                                                          QStringLiteral("Finding a photo of ") + query + QStringLiteral("\u2026")));
    referenceSearch(QPointer<ResultCardModel>(this), query, g);
}

void ResultCardModel::findPlaces(const QString& query)
{
    const QString tidied = tidy(query);
    const int g = presentPanel(ResultCardContent::loading(ResultCardContent::Kind::places,
                                                          QStringLiteral("Looking up ") + tidied + QStringLiteral("\u2026")));
    placeSearch(QPointer<ResultCardModel>(this), tidied, g);
}

// Needs no lookup, but presentPanel still raises the generation, so an earlier search can't
// replace this picture.
void ResultCardModel::showReference(const QString& subject, const QImage& picture)
{
    presentPanel(ResultCardContent::referencePicture(tidy(subject), picture, std::nullopt, std::nullopt));
    play(static_cast<int>(SoundCues::Cue::photo));
}

void ResultCardModel::showStock(const QString& text, const QString& range, const std::optional<QRectF>& display)
{
    const QString symbol = Graphemes::left(tidy(text), 12);
    int g = 0;
    if (!display) {
        // Only outdates earlier lookups and leaves the card as it is. When two ranges are picked
        // quickly, the second one wins whichever answer comes first.
        g = ++m_generation;
    } else {
        g = presentPanel(ResultCardContent::loading(ResultCardContent::Kind::stock,
                                                    QStringLiteral("Getting ") + symbol + QStringLiteral("\u2026")));
    }
    stockLookup(QPointer<ResultCardModel>(this), symbol, range, g, display.has_value());
}

// A failed add may be tried again; one that is running or finished may not, which keeps a second
// click from adding the event twice. A missing hook returns before the stage changes, so the card
// can't get stuck in "adding".
void ResultCardModel::addEvent()
{
    if (m_content.what != ResultCardContent::Case::event
        || !hookFilled(bool(m_services.addCalendarEvent), "cards: a result card", "add calendar event"))
        return;
    if (m_eventStage.stage == ResultCardEventStage::Stage::adding
        || m_eventStage.stage == ResultCardEventStage::Stage::added)
        return;
    // Set before the task starts, since the task may finish at once and its outcome must not be
    // overwritten by "adding".
    setEventStage({ResultCardEventStage::Stage::adding, QString()});
    // The content is copied, so the event being added stays the same if the card moves on to
    // something else.
    calendarAdd(QPointer<ResultCardModel>(this), m_content, m_generation);
}

QCoro::Task<> ResultCardModel::photoSearch(QPointer<ResultCardModel> self, QString query, int generation)
{
    QList<WebImage> pictures;
    if (WebLookups* lookups = self->m_services.lookups) {
        auto search = lookups->searchPictures(query, photoLimit);
        pictures = co_await search;
    }
    // The card may have been destroyed during the wait, so the pointer is tested before the
    // generation is read through it.
    if (!self || generation != self->m_generation)
        co_return;
    if (!pictures.isEmpty()) {
        self->setContent(ResultCardContent::images(query, pictures));
        self->play(static_cast<int>(SoundCues::Cue::photo));
    } else {
        self->setContent(ResultCardContent::nothingFound(ResultCardContent::Kind::photos,
                                                         QStringLiteral("No photos of ") + query + QLatin1Char('.'),
                                                         QStringLiteral("Try a shorter search, or ask me to look on the web.")));
    }
}

// Uses the card's members only before its first suspension, so the card may be destroyed while
// this waits. The race lives in this coroutine's frame, which keeps the awaiter's plain pointer
// valid.
QCoro::Task<std::optional<QImage>> ResultCardModel::downloadWithin(QUrl url, double seconds)
{
    auto race = std::make_shared<DownloadRace>();
    // The race owns the timer, so a shared pointer in the timer's callback would make the race
    // keep itself alive.
    std::weak_ptr<DownloadRace> weak = race;
    race->deadline = m_clock.after(seconds, [weak] {
        if (const auto held = weak.lock()) {
            held->stop.request_stop();
            held->finish(std::nullopt);
        }
    });
    // A QCoro task starts running at once and goes on when the returned task is dropped, so the
    // download is already under way when the wait begins.
    runDownload(race, m_services.lookups, url);
    co_return co_await DownloadAwaiter{race.get()};
}

// Tries the candidates in order and shows the first that downloads. If none does, the candidates
// found are shown as an image strip instead of a failure line.
QCoro::Task<> ResultCardModel::referenceSearch(QPointer<ResultCardModel> self, QString query, int generation)
{
    QList<WebImage> candidates;
    if (WebLookups* lookups = self->m_services.lookups) {
        auto search = lookups->findPictures(query, candidateLimit);
        candidates = co_await search;
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (candidates.isEmpty()) {
        self->setContent(ResultCardContent::nothingFound(ResultCardContent::Kind::reference,
                                                         QStringLiteral("No photo of ") + query + QLatin1Char('.'),
                                                         QStringLiteral("Try a shorter name for it.")));
        co_return;
    }
    // One budget for all candidates, counted from the end of the search. If the first download
    // gives up after 8 of the 12 seconds, the second gets 4; if it uses them up, the rest are
    // skipped.
    const double deadline = self->m_clock.now() + referenceSeconds;
    for (const WebImage& candidate : candidates) {
        const double remaining = deadline - self->m_clock.now();
        if (remaining <= 1)
            continue;
        auto download = self->downloadWithin(candidate.full, std::max(remaining, 1.0));
        const std::optional<QImage> image = co_await download;
        // Tested straight after the wait, because the next round reads the clock through self.
        if (!self)
            co_return;
        if (!image)
            continue;
        if (generation != self->m_generation)
            co_return;
        // The source link is the page the picture came from, or the picture's own address when no
        // page is known.
        self->setContent(ResultCardContent::referencePicture(query, *image, Graphemes::left(candidate.credit, 80),
                                                             candidate.page.value_or(candidate.full)));
        self->play(static_cast<int>(SoundCues::Cue::photo));
        co_return;
    }
    // self is still valid here: each wait in the loop is followed by a test, and nothing has
    // suspended since.
    if (generation == self->m_generation)
        self->setContent(ResultCardContent::images(query, candidates));
}

// Publishes twice: first the list without a map, so the user needn't wait for the snapshot, then
// the same list with it.
QCoro::Task<> ResultCardModel::placeSearch(QPointer<ResultCardModel> self, QString query, int generation)
{
    QList<Place> places;
    WebLookups* lookups = self->m_services.lookups;
    if (lookups) {
        auto search = lookups->searchPlaces(query, placeLimit);
        places = co_await search;
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (places.isEmpty()) {
        self->setContent(ResultCardContent::nothingFound(
            ResultCardContent::Kind::places, QStringLiteral("I couldn't find ") + query + QStringLiteral(" on the map."),
            QStringLiteral("Check the spelling, or ask for it near a street or a station.")));
        co_return;
    }
    self->setContent(ResultCardContent::placesFound(query, places, std::nullopt));
    // lookups can't be null here, since without it places is empty and the method has returned.
    auto snapshot = lookups->mapSnapshot(places, QSize(364, 150));
    const std::optional<QImage> map = co_await snapshot;
    if (!self || generation != self->m_generation)
        co_return;
    self->setContent(ResultCardContent::placesFound(query, places, map));
}

// fromReply tells whether a loading state is on show. If so, a failure must replace it; after a
// range pick the old quote simply stays.
QCoro::Task<> ResultCardModel::stockLookup(QPointer<ResultCardModel> self, QString symbol, QString range, int generation,
                                           bool fromReply)
{
    std::optional<StockQuote> quote;
    if (WebLookups* lookups = self->m_services.lookups) {
        auto fetch = lookups->fetchQuote(symbol, range);
        quote = co_await fetch;
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (quote)
        self->setContent(ResultCardContent::stockQuote(*quote, range));
    else if (fromReply)
        self->setContent(ResultCardContent::nothingFound(
            ResultCardContent::Kind::stock, QStringLiteral("I couldn't get a price for ") + symbol + QLatin1Char('.'),
            QStringLiteral("The market data service didn't answer. Ask again in a minute.")));
}

// Calls the hook without testing it, so it must be started through addEvent, which does.
QCoro::Task<> ResultCardModel::calendarAdd(QPointer<ResultCardModel> self, ResultCardContent event, int generation)
{
    auto add = self->m_services.addCalendarEvent(event.title, event.start, event.end, event.location);
    const CalendarOutcome outcome = co_await add;
    if (!self)
        co_return;
    if (!outcome.added) {
        if (generation == self->m_generation)
            self->setEventStage({ResultCardEventStage::Stage::failed, Graphemes::left(outcome.text, 200)});
        co_return;
    }
    // Played even if the card has moved on, because the event was added all the same; a failure
    // that comes too late stays silent.
    self->play(static_cast<int>(SoundCues::Cue::done));
    if (generation != self->m_generation)
        co_return;
    self->setEventStage({ResultCardEventStage::Stage::added, outcome.text});
    self->closeOnceAddedShown(generation);
}

void ResultCardModel::closeOnceAddedShown(int generation)
{
    if (!m_panel || !hookFilled(bool(m_services.stack), "cards: a result card", "stack"))
        return;
    // Removes an earlier countdown first, so the stack never keeps a life that m_closing no longer
    // tracks.
    dropClosing();
    QPointer<ResultCardModel> self(this);
    m_closing = new NotchLife(addedSeconds, [self, generation] {
        // A second guard besides dropClosing: a countdown started for an older request must not
        // dismiss a newer card. The stack needs no test here, since it was checked before the
        // countdown was made.
        if (!self || generation != self->m_generation)
            return;
        ++self->m_generation;
        self->m_services.stack->dismiss(self->m_panel.get());
    }, this);
    // The stack counts it down, held while the pointer rests on the cards.
    m_closing->setHeld(m_services.stack->hovered());
    m_services.stack->setLife(m_panel.get(), m_closing.data());
}

void ResultCardModel::dropClosing()
{
    NotchLife* life = m_closing.data();
    if (!life)
        return;
    // Cleared before the stack is called, so a nested call finds nothing left to drop. The stack
    // then lets go of the life before it is deleted.
    m_closing = nullptr;
    if (m_panel && hookFilled(bool(m_services.stack), "cards: a result card", "stack"))
        m_services.stack->setLife(m_panel.get(), nullptr);
    // It may be ending right now: it goes once control returns.
    life->deleteLater();
}

} // namespace vimsel
