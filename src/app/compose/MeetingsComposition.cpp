#include "app/compose/MeetingsComposition.h"

#include "meetings/CallCalendar.h"
#include "meetings/CallDetector.h"
#include "meetings/CallVideoDirector.h"
#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "meetings/ScreenVideoRecorder.h"
#include "meetings/StoreMeetingLinks.h"
#include "meetings/TabCaptureReceiver.h"
#include "meetings/calendar/CalendarMeetings.h"
#include "meetings/countdown/CalendarCountdown.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchRim.h"
#include "notch/NotchSurface.h"
#include "platform/DisplayList.h"
#include "platform/Clock.h"
#include "platform/ProcessList.h"
#include "platform/capture/X11ScreenStream.h"
#include "platform/media/FfmpegPartWriter.h"
#include "platform/systemaudio/PulseSystemAudioTap.h"
#include "recordings/RecordingThumbnails.h"
#include "store/Preferences.h"
#include "store/Store.h"

namespace vimsel {

MeetingsComposition::MeetingsComposition(const Needs& needs)
    : m_needs(needs)
{
    const auto showSettings = needs.showSettings;
    m_links = std::make_unique<StoreMeetingLinks>(
        Store::shared(), StoreMeetingLinks::Hooks{[showSettings] { showSettings(SettingsNavigation::Tab::meetings); },
                                                  needs.watchPage, needs.openUrl});
    m_snapshots = std::make_unique<MeetingSnapshots>(needs.dataFolder);
    m_upcoming = std::make_unique<CalendarMeetings>(Store::shared(), needs.calendar);
    NotchSurface* notch = &needs.notch;
    m_countdown = std::make_unique<CalendarCountdown>(CalendarCountdown::Services{
        Store::shared(), *m_upcoming, needs.dates, &notch->presenter(), &needs.cues,
        [notch](int times) { notch->rim().trace(times); }, needs.openUrl, {}, &needs.session});
}

MeetingsComposition::~MeetingsComposition() = default;

UpcomingMeetings& MeetingsComposition::upcoming()
{
    return *m_upcoming;
}

void MeetingsComposition::provide(AppServices& s)
{
    s.meetings.meetingLinks = m_links.get();
    s.meetings.meetingRecovery = m_snapshots.get();
    s.meetings.meetingCountdown = m_countdown.get();
    s.meetings.upcomingMeetings = m_upcoming.get();
    s.meetings.makeRecorder = [this](Store& store) -> std::unique_ptr<MeetingRecorder> {
        LiveMeetingRecorder::Services services{store, m_needs.speech, m_needs.tap, *m_snapshots};
        services.cues = &m_needs.cues;
        services.makeMicrophone = [] { return std::make_unique<EngineMicrophone>(); };
        return std::make_unique<LiveMeetingRecorder>(std::move(services));
    };
    s.meetings.makeVideoRecorder = [this](Store& store) -> std::unique_ptr<MeetingVideoRecorder> {
        platform::DisplayList* displays = &m_needs.displays;
        platform::WindowList* windows = &m_needs.windows;
        platform::MediaFiles* media = &m_needs.media;
        ScreenVideoRecorder::Services services{store, Preferences::shared(), m_needs.media};
        services.content = [displays, windows] { return CaptureContent{displays->displays(), windows->onScreen()}; };
        services.makeStream = [] { return std::make_unique<platform::X11ScreenStream>(); };
        services.openPart = [](const platform::VideoPartWriter::Settings& settings, QString* error) {
            return platform::FfmpegPartWriter::open(settings, error);
        };
        services.makeMicrophone = [] { return std::make_unique<EngineMicrophone>(); };
        // A monitor of its own beside the meeting notes' one.
        services.makeTap = [] { return std::make_unique<platform::PulseSystemAudioTap>(); };
        services.makeThumbnail = [media, &store](Recording recording) {
            return RecordingThumbnails::make(std::move(recording), *media, Preferences::shared(), store.directory());
        };
        services.filmable = qgetenv("XDG_SESSION_TYPE") != "wayland" && platform::X11ScreenCapture().available();
        services.ownPid = QCoreApplication::applicationPid();
        return std::make_unique<ScreenVideoRecorder>(std::move(services));
    };
    s.meetings.makeDetector = [this](Store& store, MeetingRecorder& meetings) -> std::unique_ptr<MeetingDetector> {
        m_calendar = std::make_unique<CallCalendar>(store, m_needs.calendar);
        platform::ProcessList* processes = &m_needs.processes;
        platform::WindowList* windows = &m_needs.windows;
        platform::AudioDeviceService* audio = &m_needs.audio;
        CallDetector::Services services{store, meetings, *m_calendar};
        services.runningCallApps = [processes] { return CallScan::runningCallApps(processes->processes()); };
        services.scan = [windows, audio](const QList<CallScan::App>& apps) {
            return CallScan::scan(apps, *windows, *audio);
        };
        services.audio = audio;
        return std::make_unique<CallDetector>(std::move(services));
    };
    s.meetings.makeTabReceiver = [this](Store& store) -> std::unique_ptr<TabRecordingReceiver> {
        platform::MediaFiles* media = &m_needs.media;
        Store* shared = &store;
        auto thumbnail = [media, shared](Recording recording) {
            return RecordingThumbnails::make(std::move(recording), *media, Preferences::shared(), shared->directory());
        };
        return std::make_unique<TabCaptureReceiver>(
            TabCaptureReceiver::Services{store, Preferences::shared(), m_needs.media, thumbnail, {}, {}});
    };
    s.meetings.makeVideoDirector = [this](MeetingVideoRecorder& video) -> std::unique_ptr<MeetingVideoDirector> {
        return std::make_unique<CallVideoDirector>(CallVideoDirector::Services{
            video, {m_needs.windows, m_needs.displays, m_needs.accessibility}, platform::Clock::system()});
    };
}

} // namespace vimsel
