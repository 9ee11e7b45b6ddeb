#pragma once

#include "app/AppServices.h"
#include "talk/ScreenTargets.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class Companion;
class ContextGathering;
class InkStage;
class MarkOverlay;
class PenBoard;
class ScreenReader;
class TalkScreenshot;
class TypedQuestionPanel;

namespace platform {
class AccessibilityTree;
class DesktopAppearance;
class DisplayList;
class FrontApps;
class PointerWatch;
class ScreenCapture;
class TextRecognizer;
class WindowList;
} // namespace platform

// What Talk reads of the screen (other applications' accessibility trees,
// the window manager's list, captures of a display and text in them), and
// what is drawn on it: the ink stage with the companion cursor, the drawing
// board and the marks, and the typed-question card.
class ScreenComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::AccessibilityTree& accessibility;
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::ScreenCapture& capture;
        platform::TextRecognizer& textRecognizer;
        platform::PointerWatch& pointer;
        platform::FrontApps& frontApps;
        platform::DesktopAppearance& desktop;
        SoundCues& cues;
        // The Clear pill's refresh, once the panels are built.
        std::function<void()> refreshClearTray;
    };

    explicit ScreenComposition(const Needs& needs);
    ~ScreenComposition();

    ScreenReader& reader() { return *m_reader; }
    TalkScreenshot& screenshot() { return *m_screenshot; }
    ContextGathering& gathering() { return *m_gathering; }
    InkStage& inkStage() { return *m_inkStage; }
    Companion& companion() { return *m_companion; }
    PenBoard& board() { return *m_board; }
    MarkOverlay& overlay() { return *m_overlay; }
    TypedQuestionPanel& typedQuestion() { return *m_typedQuestion; }
    // This process as the screen's targets see it.
    ScreenTargets::Own ownTargets() const;

    // screen.*
    void provide(AppServices& services);

private:
    void makeReading(const Needs& needs);
    void makeInk(const Needs& needs);

    std::unique_ptr<ScreenReader> m_reader;
    std::unique_ptr<TalkScreenshot> m_screenshot;
    std::unique_ptr<ContextGathering> m_gathering;
    std::unique_ptr<InkStage> m_inkStage;
    std::unique_ptr<Companion> m_companion;
    std::unique_ptr<PenBoard> m_board;
    std::unique_ptr<MarkOverlay> m_overlay;
    std::unique_ptr<TypedQuestionPanel> m_typedQuestion;
};

} // namespace vimsel
