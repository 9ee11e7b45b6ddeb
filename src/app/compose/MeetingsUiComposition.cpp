#include "app/compose/MeetingsUiComposition.h"

#include "app/AppDelegate.h"
#include "kit/BootClock.h"
#include "kit/OffMainThread.h"
#include "meetingsui/LiveMeetingModel.h"
#include "meetingsui/MeetingExportDialogs.h"
#include "meetingsui/MeetingNotesWriter.h"
#include "meetingsui/MeetingPageModel.h"
#include "meetingsui/MeetingSettingsModel.h"
#include "meetingsui/MeetingsTabModel.h"
#include "platform/Calendar.h"
#include "platform/MediaFiles.h"
#include "platform/SafeFileOpener.h"
#include "recordings/RecordingsFolder.h"
#include "settingsui/RecordingsFolderRowModel.h"
#include "store/Preferences.h"
#include "store/Recording.h"

#include <QDir>

#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace vimsel {

namespace {

// The desktop's save dialog and warning box.
class FileDialogs final : public MeetingExportDialogs {
public:
    std::optional<QString> chooseFile(const Save& save) override
    {
        QFileDialog dialog(nullptr, save.title, save.folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("Markdown (*.md)"));
        dialog.setDefaultSuffix(QStringLiteral("md"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Save as"));
        dialog.setLabelText(QFileDialog::Accept, save.prompt);
        dialog.selectFile(save.name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    void warn(const QString& title, const QString& text) override
    {
        QMessageBox::warning(nullptr, title, text);
    }
};

// Moves the recordings to `folder` (none: the default): the files on the
// media workers, the records on the main thread.
QCoro::Task<RecordingsFolderRowModel::Moved> moveRecordings(Store& store, QThreadPool& workers,
                                                             std::optional<QString> folder)
{
    auto plan = std::make_shared<RecordingsFolder::Plan>(RecordingsFolder::plan(store, Preferences::shared(), folder));
    QCoro::Task<bool> moving = offMainThread<bool>(workers, [plan] {
        RecordingsFolder::moveFiles(*plan);
        return true;
    });
    co_await std::move(moving);
    const RecordingsFolder::Outcome outcome = RecordingsFolder::apply(store, Preferences::shared(), *plan);
    co_return RecordingsFolderRowModel::Moved{outcome.moved, outcome.stayed};
}

} // namespace

MeetingsUiComposition::MeetingsUiComposition(const Needs& needs)
    : m_needs(needs), m_dialogs(std::make_unique<FileDialogs>())
{
}

MeetingsUiComposition::~MeetingsUiComposition() = default;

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
    Store& store = app->store();
    MeetingRecorder& recorder = app->meetings();
    QThreadPool& workers = m_needs.media.workers();
    platform::FileLauncher& files = m_needs.files;
    const auto makeFolderRow = [&store, &recorder, &video, &workers, &files]() -> std::unique_ptr<QObject> {
        RecordingsFolderRowModel::Inputs row;
        row.folder = [] { return Recording::folderUrl(Preferences::shared()); };
        row.defaultFolder = Recording::defaultFolder();
        row.home = QDir::homePath();
        row.recording = [&recorder, &video] {
            return recorder.isRecording() || video.state() != MeetingVideoRecorder::State::idle;
        };
        row.move = [&store, &workers](std::optional<QString> folder) {
            return moveRecordings(store, workers, std::move(folder));
        };
        row.showFolder = [&files](const QString& folder) { platform::SafeFileOpener(files).showFolder(folder); };
        return std::make_unique<RecordingsFolderRowModel>(std::move(row));
    };
    MeetingSettingsModel::Services settings{
        app->store(),
        Preferences::shared(),
        [showSettings] { showSettings(SettingsNavigation::Tab::account); },
        *s.cloud.service,
        s.recordings.notesExport,
        [&calendar]() -> QCoro::Task<bool> {
            return offMainThread<bool>([&calendar] { return calendar.canRead(); });
        },
        canRecordWindow,
        openLibrary,
        [libraryURL] { return libraryURL().has_value(); },
        QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/RecordingsFolderRow.qml")),
        makeFolderRow,
        [&calendar] { return calendar.unavailable(); }};
    if (!m_writer)
        m_writer = std::make_unique<MeetingNotesWriter>(app->store(), m_needs.ai, s.recordings.notesExport);
    MeetingPageModel::Services page{app->store(),
                                    Preferences::shared(),
                                    *s.cloud.service,
                                    m_needs.ai,
                                    *m_writer,
                                    s.recordings.notesExport,
                                    m_needs.dates,
                                    *m_dialogs,
                                    BootClock::shared(),
                                    [] { return QDateTime::currentDateTime(); },
                                    libraryURL,
                                    openUrl,
                                    s.shell.setClipboardText,
                                    [showSettings] { showSettings(SettingsNavigation::Tab::account); },
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    LiveMeetingModel::Services live{app->meetings(), *s.cloud.service, m_needs.ai,
                                    [] { return QDateTime::currentDateTime(); }};
    return std::make_unique<MeetingsTabModel>(MeetingsTabModel::Services{
        app->store(), Preferences::shared(), m_needs.trash, app->meetings(), m_needs.dates, BootClock::shared(),
        [] { return QDateTime::currentDateTime(); }, canRecordWindow, libraryURL, openUrl,
        [settings] { return std::make_unique<MeetingSettingsModel>(settings); }, s.meetings.meetingLinks,
        [page](const QUuid& id) { return std::make_unique<MeetingPageModel>(page, id); },
        [live] { return std::make_unique<LiveMeetingModel>(live); }});
}

} // namespace vimsel
