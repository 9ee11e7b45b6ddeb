#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs&) {}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    // Meetings: the video's director and browser-tab recordings.
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.meetings.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };

    // The copy of the browser extension that the user loads.
    s.server.browserSetup = &m_silent;
}

} // namespace vimsel
