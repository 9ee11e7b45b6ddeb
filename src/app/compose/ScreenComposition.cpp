#include "app/compose/ScreenComposition.h"

#include "actions/agents/AgentActions.h"
#include "kit/OffMainThread.h"
#include "panels/PlayfulCharacters.h"
#include "platform/DesktopAppearance.h"
#include "platform/FrontApps.h"
#include "platform/PointerWatch.h"
#include "platform/TextRecognizer.h"
#include "screen/Companion.h"
#include "screen/CursorOverlay.h"
#include "screen/InkStage.h"
#include "screen/InkStageOverlay.h"
#include "screen/MarkOverlay.h"
#include "screen/PenBoard.h"
#include "screen/ScreenReader.h"
#include "screen/TypedQuestionPanel.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/ContextGathering.h"
#include "talk/TalkScreenshot.h"
#include "voice/VoicePace.h"

#include <QCoreApplication>
#include <QCursor>

namespace vimsel {

ScreenComposition::ScreenComposition(const Needs& needs)
{
    makeReading(needs);
    m_inkStage = std::make_unique<InkStage>(InkStageOverlay::dependencies());
    InkStageOverlay::followScreens(*m_inkStage);
    makeInk(needs);
}

ScreenComposition::~ScreenComposition() = default;

void ScreenComposition::makeReading(const Needs& needs)
{
    m_reader = std::make_unique<ScreenReader>(ScreenReader::Platform{
        needs.accessibility, needs.windows, needs.displays, needs.capture, needs.textRecognizer});
    TalkScreenshot::Services shots;
    shots.capture = &needs.capture;
    shots.displays = &needs.displays;
    shots.ownPid = QCoreApplication::applicationPid();
    shots.ownRealWindows = [this] { return m_reader->ownWindowNumbers(); };
    m_screenshot = std::make_unique<TalkScreenshot>(shots);
    ContextGathering::Services gathering;
    gathering.screenshot = m_screenshot.get();
    gathering.windows = &needs.windows;
    gathering.displays = &needs.displays;
    gathering.own = [this] { return ownTargets(); };
    ContextGathering::Reading& reading = gathering.reading;
    ScreenReader* screen = m_reader.get();
    reading.windowEntries = [screen](int limit, QRectF in) { return screen->windowsOnScreen(limit, in); };
    reading.read = [screen](qint64 pid, QRectF in, double budget, int limit) {
        return screen->read(pid, limit, in, budget);
    };
    reading.frontLine = [screen](std::optional<qint64> pid) {
        return offMainThread<std::optional<QString>>([screen, pid] { return screen->frontAppLine(pid); });
    };
    reading.recognise = [screen](quint32 display, QRectF in, double budget) {
        return screen->recognizedText(display, in, budget);
    };
    reading.merge = [](QList<ScreenElement> elements, QList<ScreenElement> recognised, int limit, QRectF in) {
        return ScreenElement::merge(elements, recognised, limit, in);
    };
    // Browsers and web-view apps show text their accessibility tree lacks.
    reading.recognisesText = [](const std::optional<ContextGathering::App>& app) {
        return AgentActions::isElectronApp(app);
    };
    // The pen's strokes go into the picture (the board is made with the ink).
    gathering.currentStrokes = [this] { return m_board->currentStrokes(); };
    gathering.strokesForQuestion = [this] { return m_board->strokesForQuestion(); };
    gathering.steady = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    m_gathering = std::make_unique<ContextGathering>(gathering);
}

ScreenTargets::Own ScreenComposition::ownTargets() const
{
    return {QCoreApplication::applicationPid(), QStringLiteral("vimsel"), m_reader->ownWindowNumbers()};
}

// The companion cursor and the drawing board on the ink stage, and the
// typed-question card.
void ScreenComposition::makeInk(const Needs& needs)
{
    const auto pointer = [] { return QPointF(QCursor::pos()); };
    platform::DesktopAppearance* desktop = &needs.desktop;
    Companion::Dependencies cursor;
    cursor.stage = m_inkStage.get();
    cursor.pointerWatch = &needs.pointer;
    cursor.pointer = pointer;
    cursor.look = [] {
        const Settings settings = Store::shared().settings();
        return Companion::Look{settings.inkTheme, settings.cursorSkin, settings.shakeToDetach};
    };
    cursor.largeCursor = [desktop] { return desktop->cursorSize() >= 36; };
    cursor.playfulCharacters = [] { return playfulCharactersEnabled(Preferences::shared()); };
    cursor.cues = &needs.cues;
    cursor.makeWindow = []() -> std::unique_ptr<CursorWindow> { return std::make_unique<CursorOverlay>(); };
    m_companion = std::make_unique<Companion>(cursor);
    // The ink theme and a large desktop pointer are read again when they change.
    QObject::connect(desktop, &platform::DesktopAppearance::changed, m_companion.get(), &Companion::applySettings);

    PenBoard::Dependencies board;
    board.stage = m_inkStage.get();
    board.pointer = pointer;
    board.refreshClearTray = needs.refreshClearTray;
    m_board = std::make_unique<PenBoard>(board);

    platform::FrontApps* apps = &needs.frontApps;
    MarkOverlay::Dependencies marks;
    marks.stage = m_inkStage.get();
    marks.clock = &platform::Clock::system();
    marks.cursor = m_companion.get();
    marks.board = m_board.get();
    marks.cues = &needs.cues;
    marks.pace = &VoicePace::shared();
    marks.allSounds = [] { return Store::shared().settings().soundLevel == SoundLevel::all; };
    marks.inkName = [] { return Store::shared().settings().inkTheme; };
    // The Clear pill refreshes itself once it is built.
    marks.refreshTray = needs.refreshClearTray;
    marks.frontProcess = [apps]() -> std::optional<qint64> {
        const std::optional<platform::FrontApps::App> front = apps->frontmost();
        return front && front->pid > 0 ? std::optional<qint64>(front->pid) : std::nullopt;
    };
    // The active window stands for the app's front window.
    marks.frontWindowFrame = [apps](qint64 pid) -> std::optional<QRectF> {
        const std::optional<platform::FrontApps::App> front = apps->frontmost();
        if (!front || front->pid != pid)
            return std::nullopt;
        const std::optional<QRect> frame = apps->frame(front->window);
        return frame && frame->width() > 80 ? std::optional<QRectF>(QRectF(*frame)) : std::nullopt;
    };
    marks.currentDesktop = [apps] { return apps->currentDesktop(); };
    marks.ownProcess = QCoreApplication::applicationPid();
    m_overlay = std::make_unique<MarkOverlay>(marks);
    // A wheel click counts as 10 points of scrolling, smooth scrolling pro rata.
    MarkOverlay* overlay = m_overlay.get();
    QObject::connect(&needs.pointer, &platform::PointerWatch::scrolled, overlay,
                     [overlay](double horizontal, double vertical) {
                         overlay->scrolled(horizontal * MarkOverlay::pointsPerClick, vertical * MarkOverlay::pointsPerClick);
                     });

    TypedQuestionPanel::Dependencies typed;
    typed.engine = &needs.engine;
    m_typedQuestion = std::make_unique<TypedQuestionPanel>(typed);
}

void ScreenComposition::provide(AppServices& s)
{
    s.screen.textPrompt = m_typedQuestion.get();
    s.screen.companionCursor = m_companion.get();
    s.screen.drawingBoard = m_board.get();
    s.screen.screenOverlay = m_overlay.get();
    s.screen.reading = m_reader.get();
}

} // namespace vimsel
