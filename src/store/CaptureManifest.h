#pragma once

#include "store/Recording.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

class Preferences;

// What an unfinished capture folder records: its "manifest.json". The video
// recorder and the tab-recording receiver each write their media into a
// folder of their own inside inProgressFolder(), beside this manifest, so
// that a capture cut short by a crash is rebuilt at the next launch.
struct CaptureManifest {
    // Where the capture's media went when it left the folder, written
    // before it left: the recording it becomes, the library folder and
    // name of its file, and its length. A folder that lost its media holds
    // what its record needs.
    struct Moved {
        QUuid recordingID;
        QString folder;
        QString fileName;
        double duration = 0;
        bool operator==(const Moved&) const = default;
    };

    Recording::Kind kind = Recording::Kind::meeting;
    std::optional<QString> title;
    std::optional<QUuid> meetingID;
    QDateTime startedAt;
    std::optional<Moved> moved;

    static constexpr const char* fileName = "manifest.json";

    // Fails unless "kind" and "startedAt" are there and every value is of
    // its kind ("moved" with its id, folder, name and a finite length of 0
    // or more).
    static std::optional<CaptureManifest> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // ".inprogress" in the default recordings folder, never a chosen one;
    // created on first use (a failure is left to the callers' writes).
    static QString inProgressFolder();
    // A new capture folder named by a fresh upper-case UUID, holding the
    // manifest of a meeting capture started now; none with `error` set when
    // the folder or the manifest cannot be written.
    static std::optional<QString> begin(const std::optional<QString>& title, const std::optional<QUuid>& meetingID,
                                        QString* error = nullptr);
    // Writes this manifest into `folder`, replacing one there; false with
    // `error` set when it cannot.
    bool writeInto(const QString& folder, QString* error = nullptr) const;
    // The manifest in `folder`; none when it is missing or does not read.
    static std::optional<CaptureManifest> readFrom(const QString& folder);
    // The record of a capture whose media moved: its id, kind, title, date,
    // meeting, length and file (the folder kept only when it is not the
    // recordings folder). None without a marker or when the marker's folder
    // is not one of the library's.
    std::optional<Recording> movedRecording(const Preferences& preferences) const;

    bool operator==(const CaptureManifest&) const = default;
};

} // namespace vimsel
