#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class CloudService;
class MeetingNotesExport;
class Preferences;
class Store;

// The meeting settings page: every control writes the user's settings
// through the store; "Move the mark on meeting prompts" writes the
// "playfulCharacters" preference. Main thread.
class MeetingSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Meetings tab")
    // The bound settings by name ("autoDetectMeetings", …, "playfulCharacters").
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY valuesChanged)
    Q_PROPERTY(bool videoAvailable READ videoAvailable CONSTANT)
    Q_PROPERTY(QString vaultWarning READ vaultWarning NOTIFY valuesChanged)
    Q_PROPERTY(QString defaultVaultPath READ defaultVaultPath CONSTANT)
    Q_PROPERTY(QString lastNote READ lastNote NOTIFY valuesChanged)
    Q_PROPERTY(QString storageSummary READ storageSummary NOTIFY storageSummaryChanged)
    Q_PROPERTY(QString calendarNote READ calendarNote NOTIFY storageSummaryChanged)
    Q_PROPERTY(bool libraryAvailable READ libraryAvailable CONSTANT)
    Q_PROPERTY(QUrl folderRowView READ folderRowView CONSTANT)
    Q_PROPERTY(QObject* folderRow READ folderRow CONSTANT)

public:
    struct Services {
        Store& store;
        Preferences& preferences;
        // Opens the settings window's Account page.
        std::function<void()> showAccount;
        CloudService& cloud;
        // None while the notes-vault export is not there.
        MeetingNotesExport* notesExport = nullptr;
        // Asks for the calendar; true when events may be read.
        std::function<QCoro::Task<bool>()> requestCalendarAccess;
        std::function<bool()> canRecordWindow;
        std::function<void()> openLibrary;
        std::function<bool()> libraryAvailable;
        // The "Save recordings in" row, which the settings area draws: its
        // view, and its model made for this page.
        QUrl folderRowView = {};
        std::function<std::unique_ptr<QObject>()> makeFolderRow = {};
        // The names of the calendars that did not answer when opened.
        std::function<QStringList()> unavailableCalendars = {};
    };

    // "Never", "14 days", … in picker order.
    static QVariantList retentionChoices();

    explicit MeetingSettingsModel(Services services, QObject* parent = nullptr);

    QVariantMap values() const;
    bool signedIn() const;
    bool videoAvailable() const;
    // "No folder at ~/Notes, so no notes are written. Choose your vault
    // folder." while the export is on and the vault is missing.
    QString vaultWarning() const;
    QString defaultVaultPath() const;
    // The newest meeting's note file name; empty when none has one.
    QString lastNote() const;
    // "Videos use 2.4 GB · 118.3 GB free on this computer", read when the
    // page is made and each time it is shown anew.
    QString storageSummary() const { return m_space; }
    // Which calendars are unavailable, read with the summary; empty while
    // every calendar answers.
    QString calendarNote() const { return m_calendarNote; }
    void refreshStorageSummary();
    static QString calendarNote(const QStringList& unavailable);
    bool libraryAvailable() const;
    QUrl folderRowView() const { return m_services.folderRowView; }
    QObject* folderRow() const { return m_folderRow.get(); }
    Q_INVOKABLE QVariantList retention() const { return retentionChoices(); }

    Q_INVOKABLE void set(const QString& key, const QVariant& value);
    Q_INVOKABLE void chooseVault();
    Q_INVOKABLE void openLastNote();
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void signIn();

    static QString storageSummary(Store& store, const Preferences& preferences);

Q_SIGNALS:
    void valuesChanged();
    void storageSummaryChanged();

private:
    QCoro::Task<> askCalendar();
    std::optional<QString> lastNotePath() const;

    Services m_services;
    QString m_space;
    QString m_calendarNote;
    std::unique_ptr<QObject> m_folderRow;
};

} // namespace vimsel
