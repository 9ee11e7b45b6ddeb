#include "meetings/StoreMeetingLinks.h"

#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <algorithm>

namespace vimsel {

StoreMeetingLinks::StoreMeetingLinks(Store& store, Hooks hooks, QObject* parent)
    : MeetingLinks(parent)
    , m_store(store)
    , m_hooks(std::move(hooks))
{
}

void StoreMeetingLinks::show(const QUuid& id)
{
    if (hasMeeting(id)) {
        focusMeeting(id);
        return;
    }
    const std::optional<Recording> recording = m_store.recording(id);
    if (!recording) {
        if (hookFilled(bool(m_hooks.openMeetingsPage), "meetings: the links", "open meetings page"))
            m_hooks.openMeetingsPage();
        return;
    }
    if (recording->meetingID && hasMeeting(*recording->meetingID)) {
        focusMeeting(*recording->meetingID);
        return;
    }
    const std::optional<QUrl> page = m_hooks.watchPage ? m_hooks.watchPage(id) : std::nullopt;
    if (page && hookFilled(bool(m_hooks.openUrl), "meetings: the links", "open url"))
        m_hooks.openUrl(*page);
}

bool StoreMeetingLinks::hasMeeting(const QUuid& id) const
{
    const QList<Meeting>& meetings = m_store.meetings();
    return std::any_of(meetings.begin(), meetings.end(), [&id](const Meeting& meeting) { return meeting.id == id; });
}

void StoreMeetingLinks::focusMeeting(const QUuid& id)
{
    setFocus(id);
    if (hookFilled(bool(m_hooks.openMeetingsPage), "meetings: the links", "open meetings page"))
        m_hooks.openMeetingsPage();
}

} // namespace vimsel
