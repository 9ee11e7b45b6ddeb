#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AnswerCard;
class CardStack;
class Companion;
class MarkOverlay;
class MeetingPromptCue;
class PanelSet;
class PenBoard;
class SketchStage;
class ResultCardModel;
class ScreenClearTray;
class SuggestionStripCard;
class TypedReply;

namespace platform {
class FrontApps;
class KeyPoster;
class ScreenCapture;
class WindowList;
} // namespace platform

// The panels: the caption bar, the draft card, the sticky notes and the
// hand-off (one PanelSet), the typed reply and the Clear tray under the
// notch, and the meeting prompt cue.
class PanelsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::KeyPoster& keys;
        platform::FrontApps& frontApps;
        platform::WindowList& windows;
        platform::ScreenCapture& screenCapture;
        QString dataFolder;
        CardStack& stack;
        SoundCues& cues;
        Companion& companion;
        MarkOverlay& overlay;
        PenBoard& board;
        AnswerCard& answerCard;
        ResultCardModel& resultCard;
        SuggestionStripCard& suggestionStrip;
        // The boards once they are built, else none.
        std::function<BoardManager*()> boards;
        // The sketch stage once it is built, else none.
        std::function<SketchStage*()> sketches;
    };

    explicit PanelsComposition(const Needs& needs);
    // The typed reply leaves the stack while the Clear tray it asks is still
    // there; then the tray goes, and the stack no longer asks it.
    ~PanelsComposition();

    PanelSet& panels() { return *m_panels; }
    TypedReply& typedReply() { return *m_typedReply; }
    // Shows or hides the Clear pill for the marks now on screen.
    void refreshClearTray();

    // panels.*
    void provide(AppServices& services);

private:
    CardStack& m_stack;
    std::unique_ptr<TypedReply> m_typedReply;
    std::unique_ptr<ScreenClearTray> m_clearTray;
    std::unique_ptr<MeetingPromptCue> m_meetingCue;
    std::unique_ptr<PanelSet> m_panels;
};

} // namespace vimsel
