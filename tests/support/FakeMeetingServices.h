#pragma once

#include "meetings/api/MeetingDetector.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingVideoDirector.h"
#include "meetings/api/MeetingVideoRecorder.h"

#include <QStringList>

namespace vimsel::test {

// The meeting recorder, its video, its director and the call detector as
// the island reads them; setters publish the change.
class FakeMeetingRecorder final : public MeetingRecorder {
public:
    bool isRecording() const override { return recording; }
    bool isPaused() const override { return paused; }
    std::optional<QString> error() const override { return failure; }
    QUuid currentMeetingID() const override { return meetingID; }
    std::optional<QDateTime> startedAt() const override { return started; }
    std::optional<QString> pendingTitle() const override { return pending; }
    QList<MeetingSegment> liveSegments() const override { return segments; }
    QList<float> levels() const override { return levelValues; }
    double elapsed(const QDateTime&) const override { return seconds; }
    QCoro::Task<> start(std::optional<QString> title, std::optional<bool> video) override
    {
        calls << QStringLiteral("start ") + title.value_or(QStringLiteral("-"))
                     + (video ? (*video ? QStringLiteral(" video") : QStringLiteral(" no video")) : QString());
        co_return;
    }
    bool isStarting() const override { return starting; }
    QCoro::Task<std::optional<Meeting>> stop() override
    {
        calls << QStringLiteral("stop");
        co_return std::nullopt;
    }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void setRecording(bool on, bool isPausedNow = false)
    {
        recording = on;
        paused = isPausedNow;
        Q_EMIT recordingChanged();
    }
    bool recording = false;
    bool paused = false;
    bool starting = false;
    double seconds = 0;
    std::optional<QString> failure;
    QUuid meetingID;
    std::optional<QDateTime> started;
    std::optional<QString> pending;
    QList<MeetingSegment> segments;
    QList<float> levelValues;
    QStringList calls;
};

class FakeVideoRecorder final : public MeetingVideoRecorder {
public:
    State state() const override { return current; }
    void setState(State state)
    {
        current = state;
        Q_EMIT stateChanged();
    }
    State current = State::idle;
};

class FakeVideoDirector final : public MeetingVideoDirector {
public:
    std::optional<QString> videoNote() const override { return currentNote; }
    Source source() const override { return currentSource; }
    QCoro::Task<> stopVideo() override { co_return; }
    std::optional<QString> currentNote;
    Source currentSource = Source::none;
};

class FakeMeetingDetector final : public MeetingDetector {
public:
    void start() override {}
    bool reportsCall() const override { return current.has_value(); }
    void handleMeetTabEvent(const QString&, const std::optional<QString>&) override {}
    std::optional<Prompt> prompt() const override { return current; }
    void acceptPrompt(bool video) override { calls << (video ? QStringLiteral("accept video") : QStringLiteral("accept")); }
    void dismissPrompt() override { calls << QStringLiteral("dismiss"); }
    void startNotes(const QString& title) override { calls << QStringLiteral("notes ") + title; }
    void publish(std::optional<Prompt> prompt)
    {
        current = std::move(prompt);
        promptPublished();
    }
    std::optional<Prompt> current;
    QStringList calls;
};

} // namespace vimsel::test
