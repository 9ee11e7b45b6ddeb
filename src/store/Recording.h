#pragma once

#include "store/Chapter.h"
#include "store/ConfinedPath.h"
#include "store/EnumCoding.h"
#include "store/TranscriptSegment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

class Preferences;

// A stored screen or meeting recording: one media file of the library with
// its transcript and notes. Keys of the stored object that no field holds
// are kept in `json` and written back unchanged; optional fields that are
// none are left out.
struct Recording {
    enum class Kind { screen, meeting };

    QUuid id;
    Kind kind = Kind::screen;
    QString title;
    QDateTime date;
    // The media's length; 0 when it was not readable.
    double duration = 0;
    // The media file's name, with its extension, as stored. Only file()
    // reaches the file: a name that is no single name (ConfinedPath) is
    // kept, and reaches none.
    QString fileName;
    // The folder that holds the media file; none means folderUrl(). Taken
    // only when it is a folder of the library (isLibraryFolder()).
    std::optional<QString> folderPath;
    // The meeting whose call this recording shows.
    std::optional<QUuid> meetingID;
    // The transcript; none until the recording has been transcribed.
    std::optional<QList<TranscriptSegment>> segments;
    // The notes written by the AI.
    std::optional<QString> summary;
    std::optional<QList<Chapter>> chapters;
    // What the pipeline is doing with it ("Writing notes…"); cleared at load.
    std::optional<QString> status;
    std::optional<bool> videoRemoved;
    // The recording's note in the notes vault.
    std::optional<QString> notePath;
    // The object as stored.
    QJsonObject json;

    static constexpr const char* recordingsFolderKey = "recordingsFolder";
    // The folders the recordings folder was moved away from, oldest first.
    static constexpr const char* pastFoldersKey = "pastRecordingsFolders";

    // Strict: fails unless "id", "kind" ("screen" or "meeting"), "title",
    // "date", "duration" and "fileName" are there and of their kind, and
    // every optional key present reads. A "fileName" that is no single
    // name still reads: the record stays listed, missing its file.
    static std::optional<Recording> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool isVideoRemoved() const { return videoRemoved.value_or(false); }

    // The folder of the media file: `folderPath` when set, else folderUrl().
    // None when `folderPath` is not a folder of the library, so that a
    // tampered record reaches nothing outside it. Any thread.
    std::optional<QString> folder(const Preferences& preferences) const;
    // The media file: `fileName` in folder(); none when folder() is none
    // or `fileName` is no single name. Does not check that the file
    // exists. Any thread.
    std::optional<ConfinedPath> file(const Preferences& preferences) const;
    // Why file() is none, for the log; none when it is a file.
    std::optional<QString> fileFault(const Preferences& preferences) const;
    // Whether `fileName` is a single name, which file() may reach.
    bool hasFileName() const { return !ConfinedPath::nameFault(fileName); }
    // Whether `path`, absolute and cleaned, is a folder the app itself kept
    // recordings in: the default folder, the chosen recordings folder, or
    // one the recordings folder was moved away from. Any thread.
    static bool isLibraryFolder(const QString& path, const Preferences& preferences);
    // Adds `path` to the folders the recordings folder was moved away from.
    static void rememberPastFolder(Preferences& preferences, const QString& path);
    // The app's mark, written into every recordings folder it makes or the
    // user chooses, so that a folder a record names is trusted later only
    // when the app itself kept recordings there.
    static constexpr const char* folderMarkName = ".vimsel-recordings";
    // Writes the mark into the existing folder `path` unless it holds it;
    // false when it cannot be written.
    static bool markFolder(const QString& path);
    // Whether the folder holds the mark: a regular file of the user's (no
    // link) with the mark's text.
    static bool hasFolderMark(const QString& path);
    // The folder of recordings: the preference "recordingsFolder" when it
    // names an existing folder, else defaultFolder(). Looked up at every
    // call; never created. Any thread.
    static QString folderUrl(const Preferences& preferences);
    // "Vimsel" in the user's Videos folder, found, created and marked at the
    // first call of the process and kept.
    static QString defaultFolder();
    // "thumbnails" in the data folder, created on first use; empty when
    // something else (a link) stands there.
    static QString thumbnailsFolder(const QString& directory);
    // The thumbnail of the recording with `id` in `thumbnailsFolder`; none
    // when there is no such folder.
    static std::optional<ConfinedPath> thumbnail(const QString& directory, const QUuid& id);
    // Its path; empty when there is none.
    static QString thumbnailPath(const QString& directory, const QUuid& id);
    // "yyyy-MM-dd 'at' HH.mm.ss", a blank, the title and ".mp4", in local time.
    static QString mediaFileName(const QString& title, const QDateTime& date);
    // The name to use when `fileName` is taken: " (", the first four
    // characters of `id` and ")" before the extension.
    static QString collisionName(const QString& fileName, const QUuid& id);

    bool operator==(const Recording& other) const;
};

template <>
struct EnumCases<Recording::Kind> {
    static constexpr EnumCase<Recording::Kind> cases[] = {
        {Recording::Kind::screen, "screen"},
        {Recording::Kind::meeting, "meeting"},
    };
};

} // namespace vimsel
