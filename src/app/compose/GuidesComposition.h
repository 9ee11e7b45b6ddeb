#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

namespace vimsel {

class Companion;
class ContextGathering;
class GuideControl;
class GuideStepLines;
class LessonPlayer;
class LineSpeaker;
class MarkOverlay;
class SketchLines;
class SketchReview;
class TalkAssistant;
class TalkTurn;

namespace platform {
class AppLauncher;
class DisplayList;
class FileLauncher;
class FrontApps;
class WindowList;
} // namespace platform

// The assistant's side of guides and lessons, and the sketch lines of its
// replies. The guides themselves, lessons, sketches, grounding and the
// turn's marks come with their own areas; until then a step line finds no
// guide and a sketch line starts no sketch, and both drop quietly.
class GuidesComposition {
public:
    struct Needs {
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::FrontApps& frontApps;
        platform::AppLauncher& appLauncher;
        platform::FileLauncher& fileLauncher;
        SoundCues& cues;
        MarkOverlay& overlay;
        Companion& companion;
        ContextGathering& gathering;
        TalkAI& talkAI;
        LineSpeaker& naturalSpeaker;
        // The Talk assistant and its turn once they are built, else none.
        std::function<TalkAssistant*()> talkAssistant;
        std::function<TalkTurn*()> talkTurn;
    };

    explicit GuidesComposition(const Needs& needs);
    ~GuidesComposition();

    GuideControl& guideControl() { return *m_guideControl; }
    GuideStepLines& guideLines() { return *m_guideLines; }
    LessonPlayer& lessonPlayer() { return *m_lessonPlayer; }
    SketchLines& sketchLines() { return *m_sketchLines; }

    // actions.guideLines, actions.sketchLines, actions.lessonPlayer
    void provide(AppServices& services);

private:
    void makeGuide(const Needs& needs);
    void makeSketches(const Needs& needs);

    std::unique_ptr<GuideControl> m_guideControl;
    std::unique_ptr<GuideStepLines> m_guideLines;
    std::unique_ptr<LessonPlayer> m_lessonPlayer;
    std::unique_ptr<SketchReview> m_sketchReview;
    std::unique_ptr<SketchLines> m_sketchLines;
};

} // namespace vimsel
