#include "app/compose/StandInsComposition.h"

namespace vimsel {

StandInsComposition::StandInsComposition(const Needs& needs)
    : m_links([show = needs.showSettings] { show(SettingsNavigation::Tab::meetings); })
{
}

StandInsComposition::~StandInsComposition() = default;

void StandInsComposition::provide(AppServices& s)
{
    // Meetings: meeting notes, video, call detection, browser-tab recordings.
    s.meetings.makeRecorder = [](Store&) { return std::make_unique<unavailable::Meetings>(); };
    s.meetings.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.meetings.makeDetector = [](Store&, MeetingRecorder&) { return std::make_unique<unavailable::Detector>(); };
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.meetings.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };
    s.meetings.meetingCountdown = &m_quiet;
    s.meetings.meetingLinks = &m_links;
    s.meetings.meetingRecovery = &m_recovery;

    // Recordings: the pipeline, their recovery and the notes export.
    s.recordings.makePipeline = [](Store&) { return std::make_unique<unavailable::Pipeline>(); };
    s.recordings.recordingRecovery = &m_recovery;
    s.recordings.notesExport = &m_silent;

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
