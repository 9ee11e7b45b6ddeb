#pragma once

#include "meetings/api/MeetingVideoDirector.h"
#include "store/Meeting.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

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
    // Recent input levels, newest last.
    virtual QList<float> levels() const { return {}; }
    // A start in progress.
    virtual bool isStarting() const { return false; }
    // When the recording started; none while idle.
    virtual std::optional<QDateTime> startedAt() const { return std::nullopt; }
    // Both sides' segments as they are recognised, in arrival order; kept
    // after a stop until the next start.
    virtual QList<MeetingSegment> liveSegments() const { return {}; }
    // The title given at start or by the detector.
    virtual std::optional<QString> pendingTitle() const { return std::nullopt; }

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
    void recordingChanged(); // isRecording, isPaused, isStarting, startedAt or pendingTitle
    void errorChanged();
    void levelsChanged();
    void liveSegmentsChanged();
};

} // namespace vimsel
