#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs&) {}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    // Meetings: video.
    s.meetings.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };

    // The copy of the browser extension that the user loads.
    s.server.browserSetup = &m_silent;
}

} // namespace vimsel
