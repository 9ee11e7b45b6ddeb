#pragma once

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

// A stored screen or meeting recording. The fields the store works with are
// typed; every other key of the stored object is kept in `json` as it was
// read and written back unchanged. Optional fields that are none are left
// out of the object.
struct Recording {
    QUuid id;
    std::optional<QUuid> meetingID;
    QDateTime date;
    QString fileName;
    // Empty when the stored object has none.
    QString title;
    std::optional<QString> folderPath;
    std::optional<QString> status;
    std::optional<bool> videoRemoved;
    // The transcript; none until the recording has been transcribed.
    std::optional<QList<TranscriptSegment>> segments;
    // The notes written by the AI.
    std::optional<QString> summary;
    // The object as stored; `toJson` writes the typed fields over it.
    QJsonObject json;

    static constexpr const char* recordingsFolderKey = "recordingsFolder";

    // Fails when "id", "date" or "fileName" is missing or of another kind, or
    // when an optional field holds a value of another kind.
    static std::optional<Recording> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool isVideoRemoved() const { return videoRemoved.value_or(false); }

    // The media file: `folderPath` when set, else folderUrl(), joined with
    // `fileName`. Does not check that the file exists.
    QString fileUrl(const Preferences& preferences) const;
    // The folder of recordings: the preference "recordingsFolder" when it
    // names an existing folder, else "Vimsel" in the user's Videos folder,
    // created on first use.
    static QString folderUrl(const Preferences& preferences);
    // "thumbnails" in the data folder, created on first use.
    static QString thumbnailsFolder(const QString& directory);
    // The thumbnail of the recording with `id` in `thumbnailsFolder`.
    static QString thumbnailPath(const QString& directory, const QUuid& id);

    bool operator==(const Recording& other) const;

private:
    // The title, transcript and notes as read: each is written over its key
    // only once it no longer holds that, so a key set in `json` survives.
    struct Read {
        QString title;
        std::optional<QList<TranscriptSegment>> segments;
        std::optional<QString> summary;
    };
    Read m_read;
};

} // namespace vimsel
