#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs&) {}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };

    // The copy of the browser extension that the user loads.
    s.server.browserSetup = &m_silent;
}

} // namespace vimsel
