#include "notch/HomePanelController.h"

#include "cloud/CloudService.h"
#include "jobs/api/JobManager.h"
#include "jobs/api/ResultDeck.h"
#include "meetings/api/MeetingDetector.h"
#include "notch/HomeTexts.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace vimsel {

namespace {
constexpr double clickGuard = 0.6;
constexpr double nearMargin = 24;
constexpr double leaveDelay = 0.18;
constexpr double orderOutDelay = 0.32;
constexpr double shrinkDelay = 0.4;
constexpr double briefLife = 9;
constexpr double changeDebounce = 0.06;
} // namespace

HomePanelController::HomePanelController(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_morph(*m_in.clock)
{
}

HomePanelController::~HomePanelController() = default;

QList<JobSnapshot> HomePanelController::deckCards() const
{
    return m_in.sources.deck ? m_in.sources.deck->cards() : QList<JobSnapshot>();
}

QList<JobSnapshot> HomePanelController::runningJobs() const
{
    return m_in.sources.jobs ? m_in.sources.jobs->runningJobs() : QList<JobSnapshot>();
}

bool HomePanelController::wantsWide(Page page) const
{
    return HomePanelRules::wantsWide(page, !m_state.morning().isEmpty(), int(deckCards().size()),
                                     int(runningJobs().size()));
}

std::optional<HomeMorph::Spring> HomePanelController::spring(HomeMorph::Spring spring) const
{
    if (m_in.reduceMotion && m_in.reduceMotion())
        return std::nullopt;
    return spring;
}

std::optional<HomeScreen> HomePanelController::panelScreen() const
{
    if (m_panel) {
        if (std::optional<HomeScreen> own = m_panel->screen())
            return own;
    }
    const QList<HomeScreen> screens = m_in.screens();
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

void HomePanelController::toggle()
{
    if (now() - m_closedByClickAt < clickGuard)
        return;
    if (visible() && m_wantsOpen && m_state.pinned()) {
        hide();
        return;
    }
    show(true, Page::Home);
}

void HomePanelController::show(bool open, Page page)
{
    if (visible() && m_wantsOpen) {
        if (open && !m_state.pinned()) {
            m_state.setPinned(true);
            stayOpen();
        }
        if (m_state.page() != page)
            showPage(page);
        return;
    }
    const std::optional<HomeScreen> underPointer = HomePanelRules::screenAt(m_in.screens(), m_in.pointer());
    if (!underPointer)
        return;
    if (!m_panel) {
        m_panel = m_in.makeSurface(*this);
        if (!m_panel)
            return;
        subscribe();
    }
    const bool wasVisible = visible();
    HomeScreen target = *underPointer;
    if (wasVisible) {
        if (std::optional<HomeScreen> own = m_panel->screen())
            target = *own;
    }
    m_state.setPage(page);
    m_state.setPinned(open);
    if (!wasVisible) {
        m_state.setNotch(underPointer->notch.size());
        m_state.setRealNotch(underPointer->housing);
    }
    const bool wide = wantsWide(page);
    m_state.setWide(wide);
    const double width = HomePanelRules::width(page, wide, target);
    const double height = std::max(60.0, std::ceil(m_panel->contentHeight(wide, width)));
    m_state.setShape(QSizeF(width, height));
    if (m_state.open())
        m_morph.moveTo(m_state.shape(), true, std::nullopt);
    else if (!wasVisible)
        m_morph.moveTo(m_state.notch(), false, std::nullopt);
    m_panel->setFrame(HomePanelRules::frame(target, width, height));
    if (!wasVisible)
        m_panel->orderFront();
    m_wantsOpen = true;
    m_orderOutWork.reset();
    m_openWork = m_in.clock->after(0, [this] {
        m_openWork.reset();
        if (!m_wantsOpen)
            return;
        m_state.setOpen(true);
        m_morph.moveTo(m_state.shape(), true, spring(HomeMorph::opening));
    });
    if (open)
        stayOpen();
    else
        peek();
}

void HomePanelController::stayOpen()
{
    m_watchingPointer = false;
    m_leaveWork.reset();
    if (m_panel)
        m_panel->holdKeys(true);
    m_watchingClicks = true;
}

void HomePanelController::peek()
{
    m_watchingPointer = true;
}

bool HomePanelController::pointerNear() const
{
    if (!m_panel)
        return false;
    const QRectF around = m_panel->frame().adjusted(-nearMargin, -nearMargin, nearMargin, nearMargin);
    return around.contains(m_in.pointer());
}

void HomePanelController::pointerMoved(QPointF)
{
    if (!m_watchingPointer || m_state.pinned() || !m_panel)
        return;
    if (pointerNear()) {
        m_leaveWork.reset();
        return;
    }
    if (m_leaveWork)
        return;
    m_leaveWork = m_in.clock->after(leaveDelay, [this] {
        m_leaveWork.reset();
        if (!m_state.pinned() && !pointerNear())
            hide();
    });
}

void HomePanelController::pointerPressed(QPointF position)
{
    if (!m_watchingClicks || !m_panel || m_panel->frame().contains(position))
        return;
    m_closedByClickAt = now();
    hide();
}

void HomePanelController::pressedInOwnWindow(bool onPanel)
{
    if (m_watchingClicks && !onPanel)
        hide();
}

void HomePanelController::escapePressed()
{
    if (!m_watchingClicks || now() - m_lastEscape < 0.1)
        return;
    m_lastEscape = now();
    if (m_state.stopping() || m_state.retrying()) {
        m_state.setStopping(std::nullopt);
        m_state.setRetrying(std::nullopt);
        refit();
        return;
    }
    hide();
}

void HomePanelController::returnPressed()
{
    const std::optional<QUuid> job = m_state.stopping();
    if (!m_watchingClicks || !job)
        return;
    if (hookFilled(m_in.sources.jobs, "notch: home", "jobs"))
        m_in.sources.jobs->stopJob(*job);
    m_state.setStopping(std::nullopt);
}

void HomePanelController::showPage(Page page)
{
    if (visible() && m_wantsOpen) {
        if (page == Page::Settings && !m_state.pinned()) {
            m_state.setPinned(true);
            stayOpen();
        }
        m_state.setPage(page);
        refit();
        return;
    }
    show(page == Page::Settings, page);
}

void HomePanelController::hide()
{
    const bool watched = m_watchingClicks;
    m_watchingPointer = false;
    m_watchingClicks = false;
    m_leaveWork.reset();
    if (watched && m_panel)
        m_panel->holdKeys(false);
    if (!m_wantsOpen)
        return;
    m_wantsOpen = false;
    m_openWork.reset();
    m_state.setOpen(false);
    m_morph.moveTo(m_state.notch(), false, spring(HomeMorph::closing));
    m_orderOutWork = m_in.clock->after(orderOutDelay, [this] {
        m_orderOutWork.reset();
        if (m_wantsOpen)
            return;
        if (m_panel)
            m_panel->orderOut();
        m_state.resetForClose();
    });
}

void HomePanelController::refit()
{
    if (!visible() || !m_wantsOpen)
        return;
    const std::optional<HomeScreen> screen = panelScreen();
    if (!screen)
        return;
    const Page page = m_state.page();
    const bool wide = wantsWide(page);
    const double width = HomePanelRules::width(page, wide, *screen);
    const double height = std::max(60.0, std::ceil(m_panel->contentHeight(wide, width)));
    const QRectF target = HomePanelRules::frame(*screen, width, height);
    const QRectF current = m_panel->frame();
    const bool grow = target.width() > current.width() + 0.5 || target.height() > current.height() + 0.5;
    if (grow)
        m_panel->setFrame(target);
    const QSizeF shape(width, height);
    m_state.setShape(shape);
    m_state.setWide(wide);
    if (m_state.open())
        m_morph.moveTo(shape, true, spring(HomeMorph::refitting));
    if (grow || current == target)
        return;
    m_shrinkWork = m_in.clock->after(shrinkDelay, [this, shape, target] {
        m_shrinkWork.reset();
        if (visible() && m_wantsOpen && m_state.shape() == shape)
            m_panel->setFrame(target);
    });
}

void HomePanelController::closeUnlessNear()
{
    if (visible() && !m_state.pinned() && !pointerNear())
        hide();
}

void HomePanelController::subscribe()
{
    // The job manager and the deck may outlive the panel, or it them.
    QPointer<HomePanelController> self(this);
    auto changed = [self] {
        if (self)
            self->scheduleRefit();
    };
    if (JobManager* jobs = m_in.sources.jobs)
        jobs->onJobsChanged = changed;
    if (ResultDeck* deck = m_in.sources.deck)
        connect(deck, &ResultDeck::changed, this, changed);
}

void HomePanelController::scheduleRefit()
{
    m_changes = m_in.clock->after(changeDebounce, [this] {
        m_changes.reset();
        Q_EMIT contentChanged();
        refit();
    });
}

void HomePanelController::showMorningBrief()
{
    Store* store = m_in.sources.store;
    if (!store)
        return;
    const Settings settings = store->settings();
    const QDateTime now = m_in.sources.now ? m_in.sources.now() : QDateTime::currentDateTime();
    const QString today = now.toString(QStringLiteral("yyyy-MM-dd"));
    if (!settings.morningBrief || settings.morningBriefShown == today)
        return;
    if (now.time().hour() < 5)
        return;
    MeetingDetector* detector = m_in.sources.detector ? m_in.sources.detector() : nullptr;
    if ((detector && detector->reportsCall()) || m_readingBrief)
        return;
    presentMorningBrief(detector);
}

QCoro::Task<> HomePanelController::presentMorningBrief(MeetingDetector* detector)
{
    const QPointer<HomePanelController> self(this);
    QList<CalendarEventBrief> events;
    if (detector) {
        m_readingBrief = true;
        QCoro::Task<QList<CalendarEventBrief>> reading = detector->todaysEvents(4);
        events = co_await std::move(reading);
        if (!self)
            co_return;
        m_readingBrief = false;
    }
    Store* store = m_in.sources.store;
    const Settings settings = store->settings();
    const QDateTime now = m_in.sources.now ? m_in.sources.now() : QDateTime::currentDateTime();
    const QString today = now.toString(QStringLiteral("yyyy-MM-dd"));
    // Shown meanwhile by another start.
    if (settings.morningBriefShown == today)
        co_return;
    const bool paper = settings.morningPaper && m_in.sources.cloud && m_in.sources.cloud->canUseAgent() &&
                       m_in.sources.jobs && m_in.sources.jobs->agentFound();
    const std::optional<QString> lesson =
        m_in.sources.firstLessonName ? m_in.sources.firstLessonName() : std::nullopt;
    m_state.setMorning(HomeTexts::morningSuggestions(events, paper, lesson));
    const std::optional<CalendarEventBrief> first =
        events.isEmpty() ? std::nullopt : std::optional<CalendarEventBrief>(events.first());
    m_state.setMorningLine(HomeTexts::morningLine(first, int(deckCards().size()), QLocale()));
    const bool wasShowing = visible() && m_wantsOpen;
    show(false, Page::Home);
    if (!visible() || !m_wantsOpen) {
        m_state.setMorning({});
        m_state.setMorningLine(std::nullopt);
        co_return;
    }
    // A peek already showing takes the brief's content.
    if (wasShowing)
        refit();
    Settings shown = store->settings();
    shown.morningBriefShown = today;
    store->setSettings(shown);
    diagnosticLog(QStringLiteral("morning brief shown"));
    m_briefWork = m_in.clock->after(briefLife, [this] {
        m_briefWork.reset();
        closeUnlessNear();
    });
}

} // namespace vimsel
