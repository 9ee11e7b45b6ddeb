/*
 * Feeds the meeting settings page and writes its changes back. values() gathers the settings into
 * one map, and set() takes a single key of that map, copies the settings, changes the copy and
 * hands it to the store. The store's and cloud service's signals come back as valuesChanged, upon
 * which the page reads everything again. The storage and calendar notes are cached instead and
 * move only with refreshStorageSummary(). Actions outside the settings go through optional hooks
 * in Services.
 */
#include "meetingsui/MeetingSettingsModel.h"

#include "cloud/CloudService.h"
#include "kit/OutsideText.h"
#include "meetings/api/MeetingTitles.h"
#include "meetingsui/MeetingSearch.h"
#include "panels/PlayfulCharacters.h"
#include "recordings/api/MeetingNotesExport.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStorageInfo>

namespace vimsel {

namespace {

const QString playfulKey = QStringLiteral("playfulCharacters");

// Ties a key used by the page to a member of Settings. values() and set() both walk the table, so
// one new row makes a setting readable and writable at once.
struct BoolField {
    const char* key;
    bool Settings::*field;
};

const BoolField boolFields[] = {
    {"autoDetectMeetings", &Settings::autoDetectMeetings},
    {"meetingCountdown", &Settings::meetingCountdown},
    {"useCalendar", &Settings::useCalendar},
    {"autoRecordFromExtension", &Settings::autoRecordFromExtension},
    {"autoStopMeetings", &Settings::autoStopMeetings},
    {"meetingVideo", &Settings::meetingVideo},
    {"quietOnCalls", &Settings::quietOnCalls},
    {"autoSummarize", &Settings::autoSummarize},
    {"obsidianExport", &Settings::obsidianExport},
    {"recordingReminder", &Settings::recordingReminder},
    {"copyRecordingNotice", &Settings::copyRecordingNotice},
};

struct TextField {
    const char* key;
    QString Settings::*field;
};

const TextField textFields[] = {
    {"obsidianVaultPath", &Settings::obsidianVaultPath},
    {"obsidianFolder", &Settings::obsidianFolder},
    {"recordingNoticeText", &Settings::recordingNoticeText},
};

} // namespace

QVariantList MeetingSettingsModel::retentionChoices()
{
    QVariantList choices;
    // The element type is deduced from the first pair, which is why only that one is spelled out.
    for (const auto& [days, title] : {std::pair{0, "Never"}, {14, "14 days"}, {30, "30 days"}, {60, "60 days"},
                                      {90, "90 days"}})
        choices.append(QVariantMap{{QStringLiteral("value"), days}, {QStringLiteral("title"), QString::fromUtf8(title)}});
    return choices;
}

// The services argument is moved from, so the later initialisers read m_services, which must stay
// the first member declared. A missing calendar hook counts as no unavailable calendars, and a
// missing folder row hook leaves folderRow() null.
MeetingSettingsModel::MeetingSettingsModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_space(storageSummary(m_services.store, m_services.preferences))
    , m_calendarNote(calendarNote(m_services.unavailableCalendars ? m_services.unavailableCalendars() : QStringList()))
    , m_folderRow(m_services.makeFolderRow ? m_services.makeFolderRow() : nullptr)
{
    connect(&m_services.store, &Store::settingsChanged, this, &MeetingSettingsModel::valuesChanged);
    connect(&m_services.store, &Store::preferencesChanged, this, &MeetingSettingsModel::valuesChanged);
    connect(&m_services.store, &Store::meetingsChanged, this, &MeetingSettingsModel::valuesChanged);
    connect(&m_services.cloud, &CloudService::accountChanged, this, &MeetingSettingsModel::valuesChanged);
}

QVariantMap MeetingSettingsModel::values() const
{
    const Settings& settings = m_services.store.settings();
    QVariantMap values;
    for (const BoolField& field : boolFields)
        values.insert(QString::fromLatin1(field.key), settings.*field.field);
    for (const TextField& field : textFields)
        values.insert(QString::fromLatin1(field.key), settings.*field.field);
    values.insert(QStringLiteral("videoRetentionDays"), settings.videoRetentionDays);
    values.insert(playfulKey, playfulCharactersEnabled(m_services.preferences));
    return values;
}

// Changes one value by its key; an unknown key writes nothing.
void MeetingSettingsModel::set(const QString& key, const QVariant& value)
{
    // This value lives in the preferences, not in Settings, so the store has to be told of the
    // change separately.
    if (key == playfulKey) {
        m_services.preferences.setBool(playfulKey, value.toBool());
        m_services.store.notePreferencesChanged();
        return;
    }
    Settings settings = m_services.store.settings();
    bool known = false;
    for (const BoolField& field : boolFields) {
        if (key == QLatin1String(field.key)) {
            settings.*field.field = value.toBool();
            known = true;
        }
    }
    for (const TextField& field : textFields) {
        if (key == QLatin1String(field.key)) {
            settings.*field.field = value.toString();
            known = true;
        }
    }
    if (key == QStringLiteral("videoRetentionDays")) {
        settings.videoRetentionDays = value.toLongLong();
        known = true;
    }
    if (!known)
        return;
    // Compared before setSettings(), while the store still holds the old value: only a change from
    // off to on asks for access, not a second write of true.
    const bool askCalendarNow = key == QStringLiteral("useCalendar") && settings.useCalendar
        && !m_services.store.settings().useCalendar;
    m_services.store.setSettings(settings);
    if (askCalendarNow)
        askCalendar();
}

// Asks for calendar access after the toggle was saved as on, and takes the toggle back if access
// is refused. With no hook to ask, the answer counts as a refusal.
QCoro::Task<> MeetingSettingsModel::askCalendar()
{
    QPointer<MeetingSettingsModel> self(this);
    // Both locals live in the coroutine's frame, so the code after the await never reaches through
    // this, which may be deleted by then.
    Store& store = m_services.store;
    QPointer<Store> alive(&store);
    const bool granted = m_services.requestCalendarAccess ? co_await m_services.requestCalendarAccess() : false;
    // The store outlives the page: a refusal turns the toggle off even when
    // the page is gone.
    if (granted || !alive)
        co_return;
    // Read anew after the wait, so that settings changed while the question was open are not
    // overwritten with old values.
    Settings settings = store.settings();
    settings.useCalendar = false;
    store.setSettings(settings);
}

bool MeetingSettingsModel::signedIn() const
{
    return m_services.cloud.canUseAI();
}

bool MeetingSettingsModel::videoAvailable() const
{
    return m_services.canRecordWindow && m_services.canRecordWindow();
}

QString MeetingSettingsModel::vaultWarning() const
{
    const Settings& settings = m_services.store.settings();
    // With the export on, a missing export service counts as a missing vault.
    if (!settings.obsidianExport || (m_services.notesExport && m_services.notesExport->obsidianVaultExists()))
        return {};
    return QStringLiteral("No folder at ") + settings.obsidianVaultPath
        + QStringLiteral(", so no notes are written. Choose your vault folder.");
}

QString MeetingSettingsModel::defaultVaultPath() const
{
    // Read from a fresh Settings, so it is the built-in default and not the user's choice.
    return Settings().obsidianVaultPath;
}

std::optional<QString> MeetingSettingsModel::lastNotePath() const
{
    // Sorted here because the stored order need not be by date; the first path met is then the
    // newest meeting's. Meetings without a note are passed over.
    for (const Meeting& meeting : MeetingSearch::sorted(m_services.store.meetings())) {
        if (meeting.notePath)
            return meeting.notePath;
    }
    return std::nullopt;
}

QString MeetingSettingsModel::lastNote() const
{
    const std::optional<QString> path = lastNotePath();
    return path ? QFileInfo(*path).fileName() : QString();
}

bool MeetingSettingsModel::libraryAvailable() const
{
    return m_services.libraryAvailable && m_services.libraryAvailable();
}

// Reads both cached texts again and announces them with the one signal their properties share. The
// Meetings tab calls it when its view switches to the settings.
void MeetingSettingsModel::refreshStorageSummary()
{
    m_space = storageSummary(m_services.store, m_services.preferences);
    m_calendarNote =
        calendarNote(m_services.unavailableCalendars ? m_services.unavailableCalendars() : QStringList());
    Q_EMIT storageSummaryChanged();
}

QString MeetingSettingsModel::calendarNote(const QStringList& unavailable)
{
    if (unavailable.isEmpty())
        return {};
    QStringList names;
    for (const QString& name : unavailable)
        names.append(OutsideText::isolated(name));
    // The list is joined by English rules to suit the English sentence around it, whatever the
    // system's language: two names become "A and B".
    const QString listed = QLocale(QLocale::English).createSeparatedList(names);
    if (names.size() == 1)
        return QStringLiteral("The calendar %1 is unavailable: it did not answer in time. Vimsel asks it again later.")
            .arg(listed);
    return QStringLiteral("The calendars %1 are unavailable: they did not answer in time. Vimsel asks them again later.")
        .arg(listed);
}

void MeetingSettingsModel::chooseVault()
{
    if (hookFilled(bool(m_services.notesExport), "meetings: the settings page", "notes export"))
        m_services.notesExport->chooseObsidianVault();
}

void MeetingSettingsModel::openLastNote()
{
    // The path is tested first, so without a note the hook is not even checked.
    const std::optional<QString> path = lastNotePath();
    if (path && hookFilled(bool(m_services.notesExport), "meetings: the settings page", "notes export"))
        m_services.notesExport->openObsidianNote(*path);
}

void MeetingSettingsModel::openLibrary()
{
    if (hookFilled(bool(m_services.openLibrary), "meetings: the settings page", "open library"))
        m_services.openLibrary();
}

void MeetingSettingsModel::signIn()
{
    if (hookFilled(bool(m_services.showAccount), "meetings: the settings page", "show account"))
        m_services.showAccount();
}

// Builds the text from the video total and the free space on the volume that holds the recordings
// folder.
QString MeetingSettingsModel::storageSummary(Store& store, const Preferences& preferences)
{
    const qint64 videos = store.videoBytes();
    QString text = videos >= 1 ? QStringLiteral("Videos use ") + MeetingTitles::videoSizeText(videos)
                               : QStringLiteral("No videos yet");
    const QStorageInfo volume(Recording::folderUrl(preferences));
    // An invalid volume gives -1, and the free-space part is then left out, as it is at 0 bytes.
    const qint64 free = volume.isValid() ? volume.bytesAvailable() : -1;
    if (free > 0)
        text += QStringLiteral(" · ") + MeetingTitles::videoSizeText(free) + QStringLiteral(" free on this computer");
    return text;
}

} // namespace vimsel
