#include "app/compose/MeetingsComposition.h"

#include "meetings/StoreMeetingLinks.h"
#include "store/Store.h"

namespace vimsel {

MeetingsComposition::MeetingsComposition(const Needs& needs)
{
    const auto showSettings = needs.showSettings;
    m_links = std::make_unique<StoreMeetingLinks>(
        Store::shared(), StoreMeetingLinks::Hooks{[showSettings] { showSettings(SettingsNavigation::Tab::meetings); },
                                                  needs.watchPage, needs.openUrl});
}

MeetingsComposition::~MeetingsComposition() = default;

void MeetingsComposition::provide(AppServices& s)
{
    s.meetings.meetingLinks = m_links.get();
}

} // namespace vimsel
