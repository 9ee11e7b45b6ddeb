#pragma once

#include "meetings/LevelMeter.h"
#include "meetings/SegmentStreamFactory.h"
#include "meetings/api/MeetingRecorder.h"
#include "platform/Clock.h"
#include "platform/SystemAudioTap.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace vimsel {

class LazySystemStream;
class MeetingMicrophone;
class MeetingSnapshots;
class MeetingTranscriptStream;
class SoundCues;
class Store;

namespace platform {
class SpeechRecognitionService;
}

// Meeting notes: the microphone as "You" and what the computer plays as
// "Others", each side transcribed live on its own stream, a level meter, a
// snapshot as soon as the first segment is heard and every 30 s after, and
// at the stop one merged, named meeting in the store. Main thread; audio
// comes in on the microphone's and the tap's threads.
class LiveMeetingRecorder final : public MeetingRecorder {
    Q_OBJECT

public:
    static constexpr int levelCount = 22;
    static constexpr int meterIntervalMs = 80;
    static constexpr int snapshotIntervalMs = 30'000;

    struct Services {
        Store& store;
        platform::SpeechRecognitionService& speech;
        platform::SystemAudioTap& tap;
        MeetingSnapshots& snapshots;
        SoundCues* cues = nullptr;
        std::function<std::unique_ptr<MeetingMicrophone>()> makeMicrophone = {};
        // The sides' streams for the language; default the on-device
        // recognizer's (makeSegmentStreamFactory).
        std::function<QCoro::Task<SegmentStreamFactory>(QString localeID,
                                                        std::function<void(const MeetingSegment&)> onSegment)>
            makeStreams = {};
        // The time now; default the clock's.
        std::function<QDateTime()> now = {};
        // What times the snapshots; default the system's.
        platform::Clock* clock = nullptr;
        int snapshotIntervalMs = LiveMeetingRecorder::snapshotIntervalMs;
    };

    explicit LiveMeetingRecorder(Services services, QObject* parent = nullptr);
    ~LiveMeetingRecorder() override;

    bool isRecording() const override { return m_recording; }
    bool isPaused() const override { return m_paused; }
    bool isStarting() const override { return m_starting; }
    std::optional<QString> error() const override { return m_error; }
    QUuid currentMeetingID() const override { return m_meetingID; }
    std::optional<QDateTime> startedAt() const override { return m_startedAt; }
    std::optional<QString> pendingTitle() const override { return m_pendingTitle; }
    double elapsed(const QDateTime& at) const override;
    QList<float> levels() const override { return m_levels; }
    QList<MeetingSegment> liveSegments() const override { return m_live; }

    QCoro::Task<> start(std::optional<QString> title, std::optional<bool> video) override;
    QCoro::Task<std::optional<Meeting>> stop() override;
    void pause() override;
    void resume() override;

    // The timers' work: one meter step, one snapshot.
    void tickLevels();
    void writeSnapshot();

    // The sentence shown when the call's sound cannot be captured.
    static QString tapErrorText(const platform::SystemAudioTap::Failure& failure);

private:
    void addLiveSegment(const MeetingSegment& segment);
    // The first snapshot now, the next one an interval later.
    void startSnapshots();
    void setError(const std::optional<QString>& error);
    void abandonStart(const std::optional<QString>& error);
    QDateTime now() const;

    Services m_services;
    bool m_recording = false;
    bool m_paused = false;
    bool m_starting = false;
    int m_generation = 0;
    std::optional<QString> m_error;
    QUuid m_meetingID = QUuid::createUuid();
    std::optional<QDateTime> m_startedAt;
    std::optional<QDateTime> m_pausedAt;
    double m_pausedTotal = 0;
    std::optional<QString> m_pendingTitle;
    QList<float> m_levels;
    QList<MeetingSegment> m_live;
    std::shared_ptr<LevelMeter> m_meter = std::make_shared<LevelMeter>();
    std::unique_ptr<MeetingMicrophone> m_mic;
    std::shared_ptr<MeetingTranscriptStream> m_micStream;
    std::shared_ptr<LazySystemStream> m_lazySystem;
    std::unique_ptr<platform::Clock::Timer> m_snapshotTimer;
    QTimer m_meterTimer;
};

} // namespace vimsel
