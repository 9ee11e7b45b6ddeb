#pragma once

#include "recordings/api/MeetingNotesExport.h"

#include <QDateTime>
#include <QMap>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;
class Store;

// Notes of meetings and recordings written into the notes vault named in
// the settings: vault / notes folder / "yyyy-MM-dd Title.md" (recordings in
// a "Recordings" folder below it). A note follows its record's new title or
// date: the old file is removed, but only when it is a regular .md file
// inside the notes folder. Main thread.
class VaultNotes final : public MeetingNotesExport {
public:
    struct Hooks {
        // Whether an application opens links of a URL scheme.
        std::function<bool(const QString& scheme)> handlesScheme;
        std::function<void(const QUrl&)> openUrl;
        // Opens a file of a folder with its default application, safely.
        std::function<void(const QString& folder, const QString& name)> openFile;
        // Asks for a folder, starting in `startIn` when it is not empty;
        // none when the user cancels.
        std::function<std::optional<QString>(const QString& startIn)> chooseFolder;
    };

    VaultNotes(Store& store, const Preferences& preferences, Hooks hooks);

    std::optional<QString> exportMeetingToObsidian(const QUuid& meetingID) override;
    void exportRecordingToObsidian(const QUuid& recordingID) override;
    bool obsidianVaultExists() const override;
    void chooseObsidianVault() override;
    QString obsidianNoteLocation(const QString& notePath) const override;
    void openObsidianNote(const QString& notePath) override;

    // Writes one note for the record `id`; its path, or none on failure
    // (logged, and why in `failure` when given).
    std::optional<QString> writeObsidianNote(const QUuid& id, const QString& title, const QDateTime& date,
                                             const std::optional<QString>& existingPath,
                                             const std::optional<QString>& subfolder,
                                             const QMap<QString, QString>& frontMatter, const QString& body,
                                             QString* failure = nullptr);

    // The vault's path with "~" made the home folder.
    QString vaultPath() const;

private:
    // Whether another record than `id` keeps its note at `path`.
    bool isTakenByOther(const QString& path, const QUuid& id) const;
    void removeOldNote(const QString& path, const QString& notesFolder) const;

    Store& m_store;
    const Preferences& m_preferences;
    Hooks m_hooks;
};

} // namespace vimsel
