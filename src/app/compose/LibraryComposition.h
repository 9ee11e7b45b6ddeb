#pragma once

#include "app/AppServices.h"
#include "platform/FrontApps.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class AgentActions;
class BoardManager;
class Companion;
class GuideSession;
class HitTest;
class LessonExport;
class LibraryPageModel;
class Memory;
class Presenter;
class SavedDrawings;
class SavedLessons;
class SketchManager;
class SketchStage;
struct Lesson;

namespace platform {
class AccessibilityTree;
class DisplayList;
class FileLauncher;
class KeyPoster;
class LocaleDateFormat;
class OverlayShaping;
class PointerWatch;
class WindowList;
} // namespace platform

// The library: the saved lessons and their pictures, the boards and
// sketches Talk drew with their exports, the presenter, and the live guides
// the assistant runs (their watch, hit test and "Do it").
class LibraryComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        QString dataFolder;
        platform::AccessibilityTree& accessibility;
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::FrontApps& frontApps;
        platform::KeyPoster& keys;
        platform::PointerWatch& pointer;
        platform::OverlayShaping& shaping;
        platform::FileLauncher& fileLauncher;
        Companion& companion;
        BoardManager& boards;
        // The Library page's conversations: the memory they come from, a
        // question asked again, an answer copied, the assistant's settings.
        Memory& memory;
        std::function<void(const QString& question)> askAgain;
        std::function<void(const QString& text)> copyText;
        std::function<void()> openAssistantSettings;
        // The Lessons section: the guide's replay from a step, the PDF's dates.
        std::function<void(const Lesson& lesson, int from)> replayLesson;
        platform::LocaleDateFormat& dates;
        // Sketches presented again, and their turntable videos.
        SketchStage& sketches;
    };

    explicit LibraryComposition(const Needs& needs);
    ~LibraryComposition();

    SavedLessons& lessons() { return *m_lessons; }
    SavedDrawings& drawings() { return *m_drawings; }
    Presenter& presenter() { return *m_presenter; }
    HitTest& hits() { return *m_hits; }
    // A new live guide for GuideControl.
    std::unique_ptr<GuideSession> makeGuide(QString task, std::optional<int> total,
                                            std::optional<platform::FrontApps::App> app, std::optional<Lesson> lesson);

    // A new view-model of the settings window's Library page.
    std::unique_ptr<LibraryPageModel> makePage();

    // library.*
    void provide(AppServices& services);

private:
    Needs m_needs;
    std::unique_ptr<SavedLessons> m_lessons;
    std::unique_ptr<LessonExport> m_lessonExport;
    std::unique_ptr<SavedDrawings> m_drawings;
    std::unique_ptr<Presenter> m_presenter;
    std::unique_ptr<HitTest> m_hits;
    std::unique_ptr<AgentActions> m_input;
};

} // namespace vimsel
