#pragma once

#include "store/Meeting.h"
#include "store/services/StartableService.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

class MeetingVideoDirector;
class Store;
struct Recording;

// Meeting notes: the microphone and the call's audio, transcribed per side.
class MeetingRecorder : public QObject {
    Q_OBJECT

public:
    struct CaptionLine {
        QDateTime time;
        QString speaker;
        QString text;
        bool operator==(const CaptionLine&) const = default;
    };

    using QObject::QObject;

    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;
    // The text of the last failure.
    virtual std::optional<QString> error() const = 0;
    virtual QUuid currentMeetingID() const = 0;
    // Recorded seconds at `at`: paused time does not count; 0 before a start.
    virtual double elapsed(const QDateTime& at) const = 0;

    // Starts unless a recording runs or starts; on failure sets `error`.
    virtual QCoro::Task<> start(std::optional<QString> title, std::optional<bool> video) = 0;
    // Ends and saves the recording; hands the meeting to `onFinished`.
    virtual QCoro::Task<std::optional<Meeting>> stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    QStringList attendees;
    std::optional<QString> appHint;
    QList<CaptionLine> captionLines;
    std::function<void(const std::optional<Meeting>&)> onFinished;
    std::function<void()> onStarted;
    MeetingVideoDirector* director = nullptr;

Q_SIGNALS:
    void recordingChanged(); // isRecording or isPaused
    void errorChanged();
};

// The meeting-window video.
class MeetingVideoRecorder : public QObject {
    Q_OBJECT

public:
    enum class State { idle, recording, paused, finishing };

    using QObject::QObject;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged();
};

// What the meeting video shows.
class MeetingVideoDirector {
public:
    virtual ~MeetingVideoDirector() = default;
    // The extension's report that someone presents.
    std::optional<bool> extensionPresenting;
    virtual QCoro::Task<> stopVideo() = 0;
};

// Call detection.
class MeetingDetector : public StartableService {
public:
    // Asked first by each scan; while it answers true the scan does nothing.
    std::function<bool()> isBusy;
    // "joined" or "left" from the extension's call tab.
    virtual void handleMeetTabEvent(const QString& event, const std::optional<QString>& title) = 0;
};

// The countdown before calendar meetings.
class MeetingCountdown : public StartableService {};

// Recordings a browser tab makes of its own call.
class TabRecordingReceiver {
public:
    virtual ~TabRecordingReceiver() = default;
    std::function<std::optional<QUuid>()> currentMeetingID = [] { return std::nullopt; };
    std::function<void(const std::optional<QString>& title)> onStart;
    std::function<void(const Recording& recording)> onFinished;
    // One "start", "chunk" or "finish" message; gives the JSON reply.
    virtual QJsonObject handle(const QJsonObject& message) = 0;
};

// Meeting links and which meeting the Meetings page shows.
class MeetingLinks {
public:
    virtual ~MeetingLinks() = default;
    // Focuses a stored meeting (or the meeting of a stored recording) on the
    // Meetings page, or opens a recording's watch page.
    virtual void openWatchLink(const QUuid& id) = 0;
};

// Rebuilds a meeting interrupted by a crash from its snapshot, at launch.
class MeetingRecovery {
public:
    virtual ~MeetingRecovery() = default;
    virtual std::optional<Meeting> recoverInterrupted(Store& store) = 0;
};

} // namespace vimsel
