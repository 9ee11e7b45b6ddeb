#pragma once

#include "meetings/api/TabRecordingReceiver.h"
#include "store/CaptureManifest.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace vimsel {

class Preferences;
class Store;

namespace platform {
class MediaFiles;
}

// The browser extension's own recordings of a call tab. Each one is written
// as it arrives into a capture folder of its own in the in-progress folder,
// beside its manifest, so that a crash leaves what launch recovery rebuilds;
// at "finish" the manifest first names the file's place in the recordings
// folder, then the file moves there (never over another) and becomes a
// stored meeting recording; the finish is answered once recordings.json
// holds it, and only then is the capture folder removed. Its length and
// thumbnail follow. Main thread.
class TabCaptureReceiver final : public QObject, public TabRecordingReceiver {
    Q_OBJECT

public:
    // A recording of this many bytes or fewer is dropped at "finish".
    static constexpr qint64 smallestFile = 10'000;
    static constexpr int mostSessions = 8;
    // A stored meeting this close to a recording's start is its meeting.
    static constexpr qint64 meetingNearSeconds = 900;
    static constexpr qsizetype loggedTypeLength = 64;

    struct Services {
        Store& store;
        const Preferences& preferences;
        platform::MediaFiles& media;
        // Writes the recording's thumbnail; none leaves it without one.
        std::function<QCoro::Task<>(Recording)> makeThumbnail;
        // The folder of capture folders; default the shared in-progress one.
        QString inProgressFolder;
        // The time now; default the clock's.
        std::function<QDateTime()> now;
    };

    explicit TabCaptureReceiver(Services services, QObject* parent = nullptr);
    ~TabCaptureReceiver() override;

    QCoro::Task<QJsonObject> handle(QString op, std::optional<QString> id, QByteArray body,
                                    QJsonObject fields) override;

    qsizetype sessionCount() const { return qsizetype(m_sessions.size()); }

private:
    struct Session {
        QString folder;
        std::unique_ptr<QFile> file;
        CaptureManifest manifest;
    };

    QJsonObject start(const QJsonObject& fields);
    QJsonObject chunk(const std::optional<QString>& id, const QByteArray& body);
    // The finished session as a stored recording; its folder is removed once
    // stored or when the file is too small, and kept when the move or the
    // save fails.
    QCoro::Task<QJsonObject> finish(std::optional<QString> id, QJsonObject fields);
    // The session's file moved into the recordings folder after its marker,
    // as the record to store; none when it stays in its folder.
    std::optional<Recording> moveIntoLibrary(const Session& session, double duration);
    // The stored recording's measured length and thumbnail, then onFinished.
    QCoro::Task<> complete(Recording recording);
    std::optional<QUuid> meetingNear(const QDateTime& startedAt) const;

    Services m_services;
    std::map<QString, Session> m_sessions;
};

} // namespace vimsel
