#pragma once

#include "library/guide/StepTargets.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

class LessonStore;

namespace platform {
class Clock;
class FrontApps;
class KeyPoster;
class PointerWatch;
class WindowList;
} // namespace platform

// What a live guide reaches of the desktop: the watch of every press, key,
// move and scroll; the app in front and the running apps; the element a
// press reaches; synthetic input for "Do it"; and the lesson store.
struct GuideServices {
    platform::Clock* clock = nullptr;
    platform::PointerWatch* pointer = nullptr;
    platform::FrontApps* apps = nullptr;
    platform::WindowList* windows = nullptr;
    // The labelled element under a global point (HitTest).
    std::function<QCoro::Task<std::optional<HitElement>>(QPointF)> hitAt;
    platform::KeyPoster* keys = nullptr;
    // Presses the accessibility control under a point; true when it took it.
    std::function<QCoro::Task<bool>(QPointF)> pressControl;
    // "cmd+shift+k" as Ctrl+Shift+K.
    std::function<QCoro::Task<bool>(QString keys)> postKeyCombo;
    std::function<void(QString direction, int lines, std::optional<QPointF> point)> postScroll;
    std::function<QCoro::Task<>(QString text)> postTypedText;
    LessonStore* lessons = nullptr;
    // This program: its presses and windows are never the user's steps.
    qint64 ownPid = 0;
    std::function<QDateTime()> now;
};

} // namespace vimsel
