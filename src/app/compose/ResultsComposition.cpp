#include "app/compose/ResultsComposition.h"

#include "app/QuietPolicy.h"
#include "cloud/CloudService.h"
#include "jobs/BackgroundJobs.h"
#include "kit/DateAtTime.h"
#include "platform/Clock.h"
#include "results/CompactResultCardLook.h"
#include "results/DaySuggestionsService.h"
#include "results/JobOutcome.h"
#include "results/ResultDeckLook.h"
#include "results/ResultDeckService.h"
#include "results/RoutineRunnerService.h"
#include "results/SuggestionOfferCard.h"
#include "screen/api/CompanionCursor.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/TalkScreenshot.h"

namespace vimsel {

namespace {

constexpr double noticeWidth = 400;

// The meetings ahead as the suggestions' events.
QCoro::Task<QList<UpcomingEvent>> upcomingEvents(std::function<QCoro::Task<QList<UpcomingMeeting>>(double)> upcoming,
                                                 double within)
{
    QCoro::Task<QList<UpcomingMeeting>> reading = upcoming(within);
    const QList<UpcomingMeeting> meetings = co_await std::move(reading);
    QList<UpcomingEvent> events;
    for (const UpcomingMeeting& meeting : meetings)
        events.append({meeting.title, meeting.start, meeting.joinUrl});
    co_return events;
}

} // namespace

ResultsComposition::ResultsComposition(const Needs& needs)
    : m_deck(std::make_unique<ResultDeckService>(
          needs.jobs, needs.preferences,
          ResultDeckService::Hooks{{needs.openJobPage, needs.showSettings, &needs.research}, {}}))
    , m_cards{*m_deck, needs.thumbnails}
{
}

ResultsComposition::~ResultsComposition() = default;

QUrl ResultsComposition::deckView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/ResultDeckView.qml"));
}

ResultsComposition::MakeView ResultsComposition::makeDeckView()
{
    return [this](const QUuid& job, std::function<void()> onOpen, QObject* parent) -> QObject* {
        auto* look = new ResultDeckLook(m_cards, noticeWidth, job, parent);
        look->setOnOpen(std::move(onOpen));
        return look;
    };
}

QUrl ResultsComposition::compactCardView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/JobResultCompactCard.qml"));
}

ResultsComposition::MakeView ResultsComposition::makeCompactCard()
{
    return [this](const QUuid& job, std::function<void()> onOpen, QObject* parent) -> QObject* {
        auto* look = new CompactResultCardLook(m_cards, parent);
        look->onOpen = std::move(onOpen);
        look->setJob(job);
        return look;
    };
}

std::optional<bool> ResultsComposition::outcomeAsks(const QString& summary)
{
    const std::optional<JobOutcome> outcome = JobOutcome::parse(summary);
    if (!outcome)
        return std::nullopt;
    return !outcome->answers.isEmpty();
}

std::optional<JobNotice::Outcome> ResultsComposition::noticeOutcome(const std::optional<QString>& summary)
{
    const std::optional<JobOutcome> outcome = JobOutcome::parse(summary);
    if (!outcome)
        return std::nullopt;
    return JobNotice::Outcome{outcome->outcome, outcome->question};
}

void ResultsComposition::provide(AppServices& s)
{
    s.results.createResultDeck = [deck = m_deck.get()] { deck->start(); };
}

QCoro::Task<QList<UpcomingMeeting>> SuggestionsComposition::noMeetings()
{
    co_return QList<UpcomingMeeting>();
}

SuggestionsComposition::SuggestionsComposition(const Needs& needs)
    : m_needs(needs)
{
    BackgroundJobs* jobs = &needs.jobs;
    const auto now = [] { return QDateTime::currentDateTime(); };
    DaySuggestionsService::Services day;
    day.preferences = &Preferences::shared();
    day.store = &Store::shared();
    day.cloud = &needs.cloud;
    day.clock = &platform::Clock::system();
    day.session = &needs.session;
    day.now = now;
    day.findAgent = [jobs] { return jobs->hooks().findAgent ? jobs->hooks().findAgent() : std::nullopt; };
    day.startJob = [jobs](const QString& title, const QString& brief) {
        return jobs->startJob(title, brief, std::nullopt, std::nullopt).has_value();
    };
    day.jobs = [jobs] { return jobs->jobs(); };
    day.stayQuiet = [] { return shouldStayQuiet(); };
    day.upcomingMeetings = [upcoming = needs.upcomingMeetings](double within) {
        return upcomingEvents(upcoming, within);
    };
    m_suggestions = std::make_unique<DaySuggestionsService>(day);

    SuggestionOfferCard::Services offer;
    offer.notch = &needs.notch;
    offer.cues = &needs.cues;
    offer.suggestions = m_suggestions.get();
    offer.clock = &platform::Clock::system();
    offer.now = now;
    offer.stayQuiet = [] { return shouldStayQuiet(); };
    CompanionCursor* companion = &needs.companion;
    offer.showBubble = [companion](const QString& text) { companion->showBubble(text, false); };
    offer.load = [jobs] { return jobs->jobLoad(); };
    offer.timeText = day.formats.time;
    m_offer = std::make_unique<SuggestionOfferCard>(offer);
}

SuggestionsComposition::~SuggestionsComposition() = default;

void SuggestionsComposition::provide(AppServices& s)
{
    s.results.daySuggestions = m_suggestions.get();
    s.results.suggestionOffer = m_offer.get();
    s.results.makeRoutines = [this](Store& store, AssistantController& assistant) -> std::unique_ptr<RoutineRunner> {
        RoutineRunnerService::Services routines;
        routines.cloud = &m_needs.cloud;
        routines.clock = &platform::Clock::system();
        routines.session = &m_needs.session;
        routines.notifications = &m_needs.notifications;
        routines.now = [] { return QDateTime::currentDateTime(); };
        TalkScreenshot* screenshot = &m_needs.screenshot;
        routines.capture = [screenshot](int maxPixels) -> QCoro::Task<RoutineRunnerService::Screenshot> {
            try {
                ScreenShot shot = co_await screenshot->capture(std::nullopt, maxPixels, {});
                co_return std::move(shot.jpeg);
            } catch (const ScreenshotError& error) {
                co_return error.text();
            }
        };
        routines.refreshSignIns = m_needs.refreshSignIns;
        Memory* memory = &m_needs.memory;
        routines.promptSections = [memory] { return memory->promptSections(); };
        routines.fullDate = [](const QDateTime& moment) { return DateAtTime::local(moment, DateAtTime::Date::full); };
        return std::make_unique<RoutineRunnerService>(store, assistant, routines);
    };
}

} // namespace vimsel
