#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

namespace vimsel {

class CloudService;
class Companion;
class ContextGathering;
class Grounding;
class GuideControl;
class GuideStepLines;
class LessonPlayer;
class LibraryComposition;
class LineSpeaker;
class MarkOverlay;
class ScreenReader;
class SketchLines;
class SketchReview;
class TalkAssistant;
class TalkTurn;

namespace platform {
class AppLauncher;
class DisplayList;
class FileLauncher;
class FrontApps;
class ScreenCapture;
class WindowList;
} // namespace platform

// The assistant's side of guides and lessons, with the grounding that
// places their steps, and the sketch lines of its replies. Sketches come
// with their own area; until then a sketch line starts no sketch and drops
// quietly.
class GuidesComposition {
public:
    struct Needs {
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::FrontApps& frontApps;
        platform::AppLauncher& appLauncher;
        platform::FileLauncher& fileLauncher;
        platform::ScreenCapture& capture;
        SoundCues& cues;
        MarkOverlay& overlay;
        Companion& companion;
        ContextGathering& gathering;
        ScreenReader& reader;
        TalkAI& talkAI;
        LineSpeaker& naturalSpeaker;
        // The grounding's vision queries.
        CloudService& cloud;
        // The live guides themselves and the lessons.
        LibraryComposition& library;
        // The sketch stage that sketch blocks build on.
        SketchManager& sketches;
        // The Talk assistant and its turn once they are built, else none.
        std::function<TalkAssistant*()> talkAssistant;
        std::function<TalkTurn*()> talkTurn;
    };

    explicit GuidesComposition(const Needs& needs);
    ~GuidesComposition();

    GuideControl& guideControl() { return *m_guideControl; }
    Grounding& grounding() { return *m_grounding; }
    GuideStepLines& guideLines() { return *m_guideLines; }
    LessonPlayer& lessonPlayer() { return *m_lessonPlayer; }
    SketchLines& sketchLines() { return *m_sketchLines; }
    SketchReview& sketchReview() { return *m_sketchReview; }

    // actions.guideLines, actions.sketchLines, actions.lessonPlayer
    void provide(AppServices& services);

private:
    void makeGrounding(const Needs& needs);
    void makeGuide(const Needs& needs);
    void makeSketches(const Needs& needs);

    std::unique_ptr<Grounding> m_grounding;
    std::unique_ptr<GuideControl> m_guideControl;
    std::unique_ptr<GuideStepLines> m_guideLines;
    std::unique_ptr<LessonPlayer> m_lessonPlayer;
    std::unique_ptr<SketchReview> m_sketchReview;
    std::unique_ptr<SketchLines> m_sketchLines;
};

} // namespace vimsel
