#pragma once

#include "meetings/api/MeetingLinks.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

class Store;

// Meeting links over the stored meetings and recordings: a meeting (or a
// meeting recording's meeting) is focused on the Meetings page; a recording
// without one opens its watch page of the local server.
class StoreMeetingLinks final : public MeetingLinks {
public:
    struct Hooks {
        std::function<void()> openMeetingsPage;
        // The recording's watch page; none while the local server is not there.
        std::function<std::optional<QUrl>(const QUuid&)> watchPage;
        std::function<void(const QUrl&)> openUrl;
    };

    StoreMeetingLinks(Store& store, Hooks hooks, QObject* parent = nullptr);

    void show(const QUuid& id) override;

private:
    bool hasMeeting(const QUuid& id) const;
    void focusMeeting(const QUuid& id);

    Store& m_store;
    Hooks m_hooks;
};

} // namespace vimsel
