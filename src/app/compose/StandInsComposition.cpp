#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs&) {}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    // Meetings: video and browser-tab recordings.
    s.meetings.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.meetings.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };

    // Recordings: their recovery.
    s.recordings.recordingRecovery = &m_recovery;

    // The copy of the browser extension that the user loads.
    s.server.browserSetup = &m_silent;

    // Results: the result deck, day suggestions and routines.
    s.results.daySuggestions = &m_suggestions;
    s.results.suggestionOffer = &m_silent;
    s.results.makeRoutines = [](Store&, AssistantController&) { return std::make_unique<unavailable::Quiet>(); };

    // Skills and helpers.
    s.connectors.skillResearch = &m_quiet;
    s.helpers.helperDock = &m_quiet;
}

} // namespace vimsel
