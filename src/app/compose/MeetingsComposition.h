#pragma once

#include "app/AppServices.h"

#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class StoreMeetingLinks;

// Meetings: meeting links.
class MeetingsComposition {
public:
    struct Needs {
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // A recording's page of the local server, while it is there.
        std::function<std::optional<QUrl>(const QUuid&)> watchPage;
        std::function<void(const QUrl&)> openUrl;
    };

    explicit MeetingsComposition(const Needs& needs);
    ~MeetingsComposition();

    // meetings.*
    void provide(AppServices& services);

private:
    std::unique_ptr<StoreMeetingLinks> m_links;
};

} // namespace vimsel
