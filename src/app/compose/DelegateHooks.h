#pragma once

#include "app/AppServices.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

class AppDelegate;
class LateTargets;

// What the areas reach of the delegate, which is made after them: each
// does nothing, or answers none, until the delegate is attached.
struct DelegateHooks {
    std::function<void(SettingsNavigation::Tab)> showSettings;
    std::function<void()> requestQuit;
    std::function<bool()> onCall;
    // The assistant when the delegate made it; `assistant` makes it.
    std::function<AssistantController*()> existingAssistant;
    std::function<AssistantController*()> assistant;
    std::function<MeetingDetector*()> detector;
    // A recording's page of the local server, once the delegate has one.
    std::function<std::optional<QUrl>(const QUuid&)> watchPage;

    // Hooks that reach whichever delegate `delegate` holds when called, as
    // the late target "delegate" of `late`; `delegate` outlives them.
    static DelegateHooks reaching(const QPointer<AppDelegate>& delegate, LateTargets& late);
};

} // namespace vimsel
