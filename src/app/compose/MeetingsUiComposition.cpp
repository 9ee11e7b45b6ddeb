#include "app/compose/MeetingsUiComposition.h"

#include "app/AppDelegate.h"
#include "kit/BootClock.h"
#include "kit/OffMainThread.h"
#include "meetingsui/MeetingSettingsModel.h"
#include "meetingsui/MeetingsTabModel.h"
#include "platform/Calendar.h"
#include "store/Preferences.h"

namespace vimsel {

MeetingsUiComposition::MeetingsUiComposition(const Needs& needs) : m_needs(needs) {}

SettingsPages::Page MeetingsUiComposition::page() const
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingsTab.qml")), [this] { return makeTab(); }};
}

std::unique_ptr<QObject> MeetingsUiComposition::makeTab() const
{
    AppDelegate* app = m_needs.delegate();
    if (!app)
        return nullptr;
    const AppServices& s = app->services();
    MeetingVideoRecorder& video = app->video();
    const QPointer<AppDelegate> weak(app);
    const auto libraryURL = [weak]() -> std::optional<QUrl> {
        return weak ? weak->library().baseURL() : std::nullopt;
    };
    const auto openUrl = m_needs.openUrl;
    const auto openLibrary = [libraryURL, openUrl] {
        if (const std::optional<QUrl> url = libraryURL())
            openUrl(*url);
    };
    const auto canRecordWindow = [&video] { return video.canRecordWindow(); };
    platform::Calendar& calendar = m_needs.calendar;
    const auto showSettings = m_needs.showSettings;
    MeetingSettingsModel::Services settings{
        app->store(),
        Preferences::shared(),
        [showSettings] { showSettings(SettingsNavigation::Tab::account); },
        *s.cloud.service,
        s.recordings.notesExport,
        [&calendar]() -> QCoro::Task<bool> {
            co_return co_await offMainThread<bool>([&calendar] { return calendar.canRead(); });
        },
        canRecordWindow,
        openLibrary,
        [libraryURL] { return libraryURL().has_value(); }};
    return std::make_unique<MeetingsTabModel>(MeetingsTabModel::Services{
        app->store(), Preferences::shared(), m_needs.trash, app->meetings(), m_needs.dates, BootClock::shared(),
        [] { return QDateTime::currentDateTime(); }, canRecordWindow, libraryURL, openUrl,
        [settings] { return std::make_unique<MeetingSettingsModel>(settings); }, s.meetings.meetingLinks});
}

} // namespace vimsel
