#include "app/compose/DelegateHooks.h"

#include "app/AppDelegate.h"
#include "app/compose/LateTargets.h"
#include "server/api/LibraryServer.h"

namespace vimsel {

DelegateHooks DelegateHooks::reaching(const QPointer<AppDelegate>& delegate, LateTargets& late)
{
    // A delegate being destroyed is still set until its QObject part goes:
    // from its destructor's start it is treated as gone.
    const auto d = late.reach<AppDelegate>(QStringLiteral("delegate"), [from = &delegate]() -> AppDelegate* {
        return *from && !(*from)->leaving() ? from->data() : nullptr;
    });
    DelegateHooks hooks;
    hooks.showSettings = [d](SettingsNavigation::Tab tab) {
        if (d())
            d()->showSettings(tab);
    };
    hooks.requestQuit = [d] {
        if (d())
            d()->requestQuit();
    };
    hooks.onCall = [d] { return d() && d()->onCall(); };
    hooks.existingAssistant = [d]() -> AssistantController* {
        return d() && d()->existingAssistant() ? &d()->assistant() : nullptr;
    };
    hooks.assistant = [d]() -> AssistantController* { return d() ? &d()->assistant() : nullptr; };
    hooks.detector = [d]() -> MeetingDetector* { return d() ? &d()->detector() : nullptr; };
    hooks.watchPage = [d](const QUuid& id) -> std::optional<QUrl> {
        const std::optional<QUrl> base = d() ? d()->library().baseURL() : std::nullopt;
        return base ? std::optional(LibraryServer::watchPage(*base, id)) : std::nullopt;
    };
    return hooks;
}

} // namespace vimsel
