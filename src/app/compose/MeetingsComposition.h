#pragma once

#include "app/AppServices.h"

#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class CalendarCountdown;
class CalendarMeetings;
class CallCalendar;
class MeetingSnapshots;
class NotchSurface;
class StoreMeetingLinks;

namespace platform {
class AccessibilityTree;
class AudioDeviceService;
class Calendar;
class DisplayList;
class LocaleDateFormat;
class MediaFiles;
class ProcessList;
class SessionState;
class SpeechRecognitionService;
class SystemAudioTap;
class WindowList;
} // namespace platform

// Meetings: the recorder of both sides with its snapshot and launch
// recovery, the call detector with its calendar reads, the meeting video's
// recorder and director, the calendar's meetings ahead with their countdown
// card, meeting links, and the browser tab's own recordings.
class MeetingsComposition {
public:
    struct Needs {
        QString dataFolder;
        platform::SpeechRecognitionService& speech;
        platform::SystemAudioTap& tap;
        platform::WindowList& windows;
        platform::ProcessList& processes;
        platform::AudioDeviceService& audio;
        platform::Calendar& calendar;
        platform::LocaleDateFormat& dates;
        platform::MediaFiles& media;
        // What the meeting video's director reads of the screen.
        platform::DisplayList& displays;
        platform::AccessibilityTree& accessibility;
        NotchSurface& notch;
        SoundCues& cues;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // A recording's page of the local server, while it is there.
        std::function<std::optional<QUrl>(const QUuid&)> watchPage;
        std::function<void(const QUrl&)> openUrl;
        // Its wake from sleep has the countdown read the calendar again.
        platform::SessionState& session;
    };

    explicit MeetingsComposition(const Needs& needs);
    ~MeetingsComposition();

    // meetings.*
    void provide(AppServices& services);
    UpcomingMeetings& upcoming();

private:
    Needs m_needs;
    std::unique_ptr<MeetingSnapshots> m_snapshots;
    std::unique_ptr<StoreMeetingLinks> m_links;
    std::unique_ptr<CallCalendar> m_calendar;
    std::unique_ptr<CalendarMeetings> m_upcoming;
    std::unique_ptr<CalendarCountdown> m_countdown;
};

} // namespace vimsel
