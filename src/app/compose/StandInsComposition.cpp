#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs&) {}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    // The copy of the browser extension that the user loads.
    s.server.browserSetup = &m_silent;
}

} // namespace vimsel
