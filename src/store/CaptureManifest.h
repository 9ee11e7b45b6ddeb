#pragma once

#include "store/Recording.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// What an unfinished capture folder records: its "manifest.json". The video
// recorder and the tab-recording receiver each write their media into a
// folder of their own inside inProgressFolder(), beside this manifest, so
// that a capture cut short by a crash is rebuilt at the next launch.
struct CaptureManifest {
    Recording::Kind kind = Recording::Kind::meeting;
    std::optional<QString> title;
    std::optional<QUuid> meetingID;
    QDateTime startedAt;

    static constexpr const char* fileName = "manifest.json";

    // Fails unless "kind" and "startedAt" are there and every value is of
    // its kind.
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

    bool operator==(const CaptureManifest&) const = default;
};

} // namespace vimsel
