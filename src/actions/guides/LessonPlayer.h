#pragma once

#include "library/api/Lesson.h"
#include "platform/Clock.h"
#include "platform/FrontApps.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel {

class GuideControl;
class LessonStore;

namespace platform {
class AppLauncher;
}

// Keeps the running guide's finished steps as a lesson, and plays a saved
// lesson again: brings its app to the front (launching it from its desktop
// entry when it is not running), then lets the guide present the steps.
// Main thread.
class LessonPlayer : public QObject {
    Q_OBJECT
public:
    using App = platform::FrontApps::App;

    struct Services {
        // The speak-or-show policy, no completion action.
        std::function<void(QString)> speakLine;
        // The companion cursor's bubble for its default reading time.
        std::function<void(QString)> showBubble;
        LessonStore* lessons = nullptr;
        platform::AppLauncher* launcher = nullptr;
        // Running apps with a window, front to back.
        std::function<std::vector<App>()> runningApps;
        std::function<QCoro::Task<bool>(App)> activate;
        std::function<std::optional<App>()> frontmost;
        std::function<void(std::optional<App>)> setTargetApp;
        platform::Clock* clock = nullptr;
    };

    static constexpr int frontChecks = 40;
    static constexpr double frontCheckPause = 0.1;

    LessonPlayer(GuideControl& control, Services services, QObject* parent = nullptr);

    // Saves the guide under `name` (its task when none or empty).
    void saveLesson(const std::optional<QString>& name);
    // Ends any guide and replays `lesson` from step `from` (0: the start).
    void replay(const Lesson& lesson, int from);
    // Replays the saved lesson a reply names from its start, or says there is none.
    void replayNamed(const QString& name);

private:
    QCoro::Task<> replayLessonSteps(Lesson lesson, int from);
    void say(const QString& text) const;

    GuideControl& m_control;
    Services m_services;
};

} // namespace vimsel
