/*
 * Builds the panels from the services in Needs and joins them with small callbacks, so live state
 * is asked for at the moment it matters. The constructor makes the typed reply, then the Clear
 * tray with its questions about marks, boards and sketches, then the meeting cue and the PanelSet.
 * The card stack belongs to the caller and holds a callback into the tray, which is withdrawn
 * before the tray goes. provide() lends out plain pointers that last only as long as this object.
 */
#include "app/compose/PanelsComposition.h"

#include "cards/AnswerCard.h"
#include "cards/ResultCardModel.h"
#include "cards/SuggestionStripCard.h"
#include "island/FlowBarController.h"
#include "kit/mark/ReduceMotion.h"
#include "kit/ScreenSpace.h"
#include "notch/CardStack.h"
#include "panels/MeetingPromptCue.h"
#include "panels/PanelSet.h"
#include "panels/PlayfulCharacters.h"
#include "panels/ScreenClearTray.h"
#include "panels/TypedReply.h"
#include "platform/WindowList.h"
#include "screen/Companion.h"
#include "screen/MarkOverlay.h"
#include "screen/PenBoard.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

PanelsComposition::PanelsComposition(const Needs& needs)
    : m_stack(needs.stack)
{
    TypedReply::Services reply;
    reply.stack = &needs.stack;
    reply.engine = &needs.engine;
    reply.cues = &needs.cues;
    reply.preferences = &Preferences::shared();
    reply.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    m_typedReply = std::make_unique<TypedReply>(platform::Clock::system(), reply);

    // The tray's callbacks run long after the constructor has returned, when needs may be gone.
    // Each copies a pointer to the object itself and none captures needs, so those objects have to
    // outlive the tray.
    MarkOverlay* overlay = &needs.overlay;
    PenBoard* board = &needs.board;
    AnswerCard* answer = &needs.answerCard;
    ResultCardModel* result = &needs.resultCard;
    SuggestionStripCard* strip = &needs.suggestionStrip;
    ScreenClearTray::Services tray;
    tray.stack = &needs.stack;
    tray.engine = &needs.engine;
    tray.overlayMarks = [overlay] { return overlay->markCount() > 0; };
    tray.overlayGuide = [overlay] { return overlay->showingGuide(); };
    tray.overlayBounds = [overlay] { return overlay->bounds(); };
    tray.clearOverlay = [overlay] { overlay->clear(); };
    tray.clearAnswerCard = [answer] { answer->close(); };
    tray.closeResultCard = [result] { result->close(); };
    tray.hideStrip = [strip] { strip->hide(); };
    const std::function<BoardManager*()> boards = needs.boards;
    // boards() is asked on every call because its answer changes from null to a manager once the
    // boards are built. Until then boardsOpen says false, boardScreen gives nullopt and
    // closeBoards does nothing.
    tray.boardsOpen = [boards] { return boards() && boards()->openCount() > 0; };
    tray.boardScreen = [boards] { return boards() ? boards()->lastBoardScreenFrame() : std::nullopt; };
    tray.closeBoards = [boards] {
        if (boards())
            boards()->closeAll();
    };
    const std::function<SketchStage*()> sketches = needs.sketches;
    tray.sketchesOpen = [sketches] { return sketches() && sketches()->openCount() > 0; };
    tray.sketchScreen = [sketches] { return sketches() ? sketches()->lastSketchDisplay() : std::nullopt; };
    tray.closeSketches = [sketches] {
        if (sketches())
            sketches()->closeAll();
    };
    tray.drawingMarks = [board] { return board->hasMarks(); };
    tray.drawnScreen = [board] { return board->drawnScreenFrame(); };
    tray.clearDrawing = [board] { board->clear(); };
    tray.island = []() -> std::optional<QRectF> {
        // Both the bar and its frame can be absent, and either case ends as nullopt. A frame that
        // exists is turned to y-up coordinates first.
        const FlowBarController* island = FlowBarController::current();
        const std::optional<QRectF> frame = island ? island->islandFrame() : std::nullopt;
        return frame ? std::optional<QRectF>(ScreenSpace::current().toYUp(*frame)) : std::nullopt;
    };
    tray.underMouse = [] {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        // screenAt() gives null when the pointer lies on no screen, such as in a gap between
        // displays. The primary screen stands in, and with no screen at all the answer is an empty
        // rectangle.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? QRectF(screen->geometry()) : QRectF();
    };
    m_clearTray = std::make_unique<ScreenClearTray>(tray);
    // The stack keeps this raw pointer, so the callback must be cleared before m_clearTray is
    // destroyed.
    m_stack.setTrayHasMarks([tray = m_clearTray.get()] { return tray->hasMarks(); });

    m_meetingCue = std::make_unique<MeetingPromptCue>(&needs.cues,
                                                      [] { return playfulCharactersEnabled(Preferences::shared()); });

    Companion* companion = &needs.companion;
    platform::WindowList* windows = &needs.windows;
    // These inputs are matched by position, so a new one has to go in the place PanelSet::Inputs
    // expects.
    m_panels = std::make_unique<PanelSet>(PanelSet::Inputs{
        needs.engine, needs.keys, needs.frontApps, *QGuiApplication::clipboard(), &needs.cues,
        needs.dataFolder, [] { return reduceMotion(); },
        [companion](const QString& text) { companion->showBubble(text, false); },
        [] { return Store::shared().settings().handOffSends; },
        [](bool sends) {
            // Works on a copy of all the settings and writes the whole copy back, so the other
            // settings keep their values.
            Settings settings = Store::shared().settings();
            settings.handOffSends = sends;
            Store::shared().setSettings(settings);
        },
        [] { return Store::shared().settings().triggerKey; },
        [windows] {
            QList<HandOffApps::App> apps;
            // One entry per window on layer 0: an application with two such windows appears twice,
            // in the order onScreen() gave.
            for (const platform::WindowList::Window& window : windows->onScreen())
                if (window.layer == 0)
                    apps.append({window.id, window.pid, window.appID, window.ownerName});
            return apps;
        },
        needs.screenCapture});
}

PanelsComposition::~PanelsComposition()
{
    // Left to themselves, members go in reverse order of declaration, which would destroy the tray
    // before the typed reply. The explicit resets turn that round; the cue and the PanelSet follow
    // after this body.
    m_typedReply.reset();
    m_stack.setTrayHasMarks({});
    m_clearTray.reset();
}

void PanelsComposition::refreshClearTray()
{
    m_clearTray->refresh();
}

void PanelsComposition::provide(AppServices& s)
{
    s.panels.stickyCards = &m_panels->stickyCards();
    s.panels.peepPrompt = m_meetingCue.get();
    s.panels.clearTray = m_clearTray.get();
    s.panels.handOff = &m_panels->handOff();
}

} // namespace vimsel
