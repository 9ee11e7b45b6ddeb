#include "island/FlowBarController.h"

#include "island/CallPrompt.h"
#include "jobs/api/JobManager.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingVideoDirector.h"
#include "store/DiagnosticLog.h"

#include <cmath>

namespace vimsel {

namespace {

QPointer<FlowBarController> liveController;

QString whole(double value)
{
    return QString::number(qint64(std::trunc(value)));
}

QString decimal(double value)
{
    return value == std::trunc(value) ? QString::number(value, 'f', 1) : QString::number(value);
}

} // namespace

FlowBarController::FlowBarController(Sources sources, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_sources(sources)
    , m_deps(std::move(dependencies))
    , m_layout(m_deps.refreshClearPill)
{
    if (!m_deps.clock)
        m_deps.clock = &platform::Clock::system();
    if (!m_deps.log)
        m_deps.log = &diagnosticLog;
    m_window = m_deps.makeWindow(*this);
    connect(&m_layout, &IslandLayout::islandSizeChanged, this, &FlowBarController::drawnChanged);

    QPointer<FlowBarController> self(this);
    if (auto* dictation = m_sources.dictation) {
        const auto changed = [this] {
            visibilitySink();
            phaseSink();
            clickRuleA();
        };
        connect(dictation, &DictationController::phaseChanged, this, changed);
        connect(dictation, &DictationController::insertedChanged, this, &FlowBarController::visibilitySink);
        connect(dictation, &DictationController::handsFreeChanged, this, &FlowBarController::clickRuleA);
    }
    if (auto* assistant = m_sources.assistant) {
        connect(assistant, &AssistantController::stateChanged, this, [this] {
            visibilitySink();
            assistantPlacementSink();
            clickRuleB();
        });
    }
    if (auto* meetings = m_sources.meetings) {
        connect(meetings, &MeetingRecorder::recordingChanged, this, [this] {
            visibilitySink();
            clickRuleA();
        });
    }
    if (auto* video = m_sources.video) {
        connect(video, &MeetingVideoRecorder::stateChanged, this, [this] {
            visibilitySink();
            clickRuleA();
        });
    }
    if (auto* detector = m_sources.detector) {
        detector->onPromptChanged = [self] {
            if (!self)
                return;
            self->visibilitySink();
            self->promptSinks();
            self->clickRuleA();
            Q_EMIT self->publishedChanged();
        };
    }
    if (auto* jobs = m_sources.jobs) {
        jobs->onJobsChanged = [self] {
            if (!self)
                return;
            const bool working = !self->m_sources.jobs->runningJobs().isEmpty();
            if (self->m_jobsWorking != working) {
                self->m_jobsWorking = working;
                self->visibilitySink();
            }
            Q_EMIT self->publishedChanged();
        };
    }
    // Every sink sees the state it starts with.
    if (JobManager* jobs = m_sources.jobs)
        m_jobsWorking = !jobs->runningJobs().isEmpty();
    visibilitySink();
    phaseSink();
    assistantPlacementSink();
    promptSinks();
    clickRuleA();
    clickRuleB();
    liveController = this;
}

FlowBarController::~FlowBarController()
{
    if (MeetingDetector* detector = m_sources.detector)
        detector->onPromptChanged = nullptr;
    if (JobManager* jobs = m_sources.jobs)
        jobs->onJobsChanged = nullptr;
}

FlowBarController* FlowBarController::current()
{
    return liveController.data();
}

IslandState FlowBarController::state() const
{
    IslandState s;
    if (auto* dictation = m_sources.dictation) {
        s.phase = dictation->phase();
        s.handsFree = dictation->handsFree();
        s.inserted = dictation->inserted();
    }
    if (auto* meetings = m_sources.meetings) {
        s.meetingRecording = meetings->isRecording();
        s.meetingPaused = meetings->isPaused();
    }
    if (auto* video = m_sources.video)
        s.video = video->state();
    if (auto* detector = m_sources.detector)
        s.prompt = detector->prompt();
    if (auto* director = m_sources.director)
        s.directorHasNote = director->videoNote().has_value();
    if (auto* assistant = m_sources.assistant)
        s.assistant = assistant->state();
    if (auto* jobs = m_sources.jobs)
        s.jobsWorking = !jobs->runningJobs().isEmpty();
    return s;
}

void FlowBarController::visibilitySink()
{
    setVisible(state().wantsVisible());
}

void FlowBarController::phaseSink()
{
    DictationController* dictation = m_sources.dictation;
    if (!dictation)
        return;
    const DictationController::Phase phase = dictation->phase();
    if (m_lastPhase == phase)
        return;
    m_lastPhase = phase;
    if (phase.kind == DictationController::Phase::Kind::recording && m_layout.visible()) {
        place();
        orderFrontUnlessVisible();
    }
}

void FlowBarController::assistantPlacementSink()
{
    const AssistantController::State current = m_sources.assistant ? m_sources.assistant->state() : AssistantController::State();
    const AssistantController::State previous = m_lastAssistant.value_or(AssistantController::State());
    if (m_lastAssistant == current)
        return;
    m_lastAssistant = current;
    using Kind = AssistantController::State::Kind;
    if (previous.kind == Kind::idle && current.kind != Kind::idle && m_layout.visible()) {
        place();
        orderFrontUnlessVisible();
    }
}

void FlowBarController::promptSinks()
{
    MeetingDetector* detector = m_sources.detector;
    if (!detector)
        return;
    const std::optional<MeetingDetector::Prompt> prompt = detector->prompt();
    if (prompt)
        CallPromptMemory::renew(CallPromptMemory::shared(), prompt->app + QLatin1Char('|') + prompt->title,
                                m_deps.clock->now());
    const bool shown = prompt.has_value();
    if (m_promptShown == shown)
        return;
    m_promptShown = shown;
    const IslandState s = state();
    if (shown && m_layout.visible() && s.dictationIdle() && s.assistantIdle() && !s.meetingRecording) {
        place();
        orderFrontUnlessVisible();
    }
}

void FlowBarController::clickRuleA()
{
    m_wantsClicks = state().clickRuleA();
    updateClickThrough();
}

void FlowBarController::clickRuleB()
{
    if (const std::optional<bool> wants = state().clickRuleB())
        m_wantsClicks = *wants;
    updateClickThrough();
}

void FlowBarController::prepareWindow()
{
    m_window->prepare();
}

void FlowBarController::orderFrontUnlessVisible()
{
    if (!m_window->onScreen())
        m_window->orderFront();
}

void FlowBarController::setVisible(bool visible)
{
    m_hideWork.reset();
    if (visible) {
        if (!m_layout.visible())
            place();
        if (!m_window->onScreen())
            m_window->orderFront();
        if (!m_layout.visible() && !m_showToken) {
            const QUuid token = QUuid::createUuid();
            m_showToken = token;
            QPointer<FlowBarController> self(this);
            m_showWork = m_deps.clock->after(0, [self, token] {
                if (self)
                    self->finishShow(token);
            });
        }
        return;
    }
    m_showToken.reset();
    if (!m_layout.visible() && !m_window->onScreen())
        return;
    m_layout.setVisible(false);
    m_layout.setDrawnVisible(false);
    QPointer<FlowBarController> self(this);
    m_hideWork = m_deps.clock->after(hideSeconds, [self] {
        if (!self)
            return;
        self->m_hideWork.reset();
        self->hideNow();
    });
}

void FlowBarController::finishShow(const QUuid& token)
{
    if (m_showToken != token)
        return;
    m_showToken.reset();
    m_layout.setVisible(true);
    QPointer<FlowBarController> self(this);
    m_checkWork = m_deps.clock->after(checkSeconds, [self] {
        if (self)
            self->checkShown();
    });
}

void FlowBarController::hideNow()
{
    if (m_layout.visible() || m_showToken)
        return;
    m_window->orderOut();
}

void FlowBarController::place()
{
    const QList<ScreenSpace::Screen> screens = m_deps.screens ? m_deps.screens() : QList<ScreenSpace::Screen>();
    if (screens.isEmpty())
        return;
    const QPoint pointer = m_deps.pointer ? m_deps.pointer() : QPoint();
    ScreenSpace::Screen target = screens.first();
    for (const ScreenSpace::Screen& screen : screens) {
        if (screen.geometry.contains(pointer)) {
            target = screen;
            break;
        }
    }
    const QRect f = target.geometry;
    double width = 0;
    double height = 0;
    if (m_deps.virtualNotch && m_deps.virtualNotch()) {
        const double strip = target.availableGeometry.top() - f.top();
        width = 185;
        height = strip >= 20 && strip <= 44 ? strip : 24;
    }
    m_layout.setNotch(width, height);
    const double centre = f.x() + f.width() / 2.0;
    m_window->moveTo(QPoint(int(std::round(centre - IslandWindow::width / 2.0)), f.top()));
    log(QStringLiteral("island on the %1x%2 screen, notch %3x%4")
            .arg(f.width())
            .arg(f.height())
            .arg(whole(width), whole(height)));
    updateClickThrough();
}

void FlowBarController::checkShown()
{
    if (!m_layout.visible())
        return;
    const bool onScreen = m_window->onScreen();
    const bool drawn = m_layout.drawnVisible();
    const QSizeF size = m_layout.islandSize();
    const QRect frame = m_window->frame();
    const QList<ScreenSpace::Screen> screens = m_deps.screens ? m_deps.screens() : QList<ScreenSpace::Screen>();
    bool found = false;
    for (const ScreenSpace::Screen& screen : screens) {
        if (screen.geometry.intersects(frame)) {
            found = true;
            break;
        }
    }
    QString reason;
    if (found && onScreen && drawn) {
        if (size.width() >= 1 && size.height() >= 1)
            return;
        reason = QStringLiteral("it drew with no size");
    } else if (found) {
        reason = onScreen ? QStringLiteral("its view never drew the open state") : QStringLiteral("its window is not on screen");
    } else {
        reason = onScreen ? QStringLiteral("its window is off every screen") : QStringLiteral("its window is not on screen");
    }
    // Frames are logged y-up, from the bottom-left corner of the primary screen.
    const QRectF yUp = ScreenSpace(screens).toYUp(QRectF(frame));
    log(QStringLiteral("island missing after a show: ") + reason + QStringLiteral("; frame ") + whole(yUp.left())
        + QLatin1Char(',') + whole(yUp.top()) + QStringLiteral(" size ") + whole(size.width()) + QLatin1Char('x')
        + whole(size.height()) + QStringLiteral(" alpha ") + decimal(m_window->opacity()) + QStringLiteral(" occluded ")
        + (m_window->exposed() ? QStringLiteral("false") : QStringLiteral("true")) + QStringLiteral(" screens ")
        + QString::number(screens.size()));
    const double now = m_deps.clock->now();
    if (now - m_lastRebuild > rebuildSeconds) {
        m_lastRebuild = now;
        m_layout.setDrawnVisible(false);
        m_inputRegion.reset();
        m_window->rebuild();
        place();
        m_window->orderOut();
        m_window->orderFront();
        log(QStringLiteral("island rebuilt"));
    }
}

std::optional<QRectF> FlowBarController::islandFrame() const
{
    const QSizeF size = m_layout.islandSize();
    if (!m_layout.visible() || size.height() <= 0)
        return std::nullopt;
    const QRect frame = m_window->frame();
    return QRectF(frame.x() + frame.width() / 2.0 - size.width() / 2, frame.top(), size.width(), size.height());
}

void FlowBarController::screensChanged()
{
    if (m_layout.visible())
        place();
}

void FlowBarController::drawnChanged()
{
    updateClickThrough();
}

double FlowBarController::talkCardHeight(const AssistantController::State& state) const
{
    if (m_talkCardHeight)
        return m_talkCardHeight(state);
    using Kind = AssistantController::State::Kind;
    return state.kind == Kind::idle ? 0 : 42;
}

void FlowBarController::updateClickThrough()
{
    QList<QRect> region;
    const QSizeF size = m_layout.islandSize();
    if (m_wantsClicks && size.width() > 0) {
        const QRectF hit(IslandWindow::width / 2.0 - size.width() / 2 - 6, -6, size.width() + 12, size.height() + 12);
        const QRect inside = hit.toAlignedRect() & QRect(0, 0, IslandWindow::width, IslandWindow::height);
        if (!inside.isEmpty())
            region.append(inside);
    }
    if (m_inputRegion == region)
        return;
    m_inputRegion = region;
    m_window->setInputRegion(region);
}

void FlowBarController::log(const QString& line) const
{
    m_deps.log(line);
}

} // namespace vimsel
