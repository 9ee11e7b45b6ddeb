#pragma once

#include "speech/MeetingTranscriptStream.h"

#include "platform/SpeechRecognitionTask.h"

#include <functional>
#include <memory>

namespace vimsel {

class SerialQueue;

namespace platform {
class SpeechRecognitionService;
}

// A meeting side (or an audio file) transcribed on the device: the audio is
// cut into chunks by loudness and length, each chunk gets its own recognition
// task, and each chunk's words become time-stamped segments on the stream's
// clock (0 is the start of the first buffer). Audio between chunks moves the
// clock but reaches no recogniser.
class RecognizerSegmentStream final : public MeetingTranscriptStream {
public:
    using SegmentHandler = std::function<void(const MeetingSegment&)>;

    static constexpr float levelThreshold = 0.08f;
    static constexpr double longestChunk = 50.0;
    static constexpr double shortestQuietChunk = 12.0;
    static constexpr double closingQuiet = 0.6;
    static constexpr double mergeGap = 0.7;
    static constexpr double zeroLength = 0.01;

    // Without an on-device recogniser for the locale the stream keeps its
    // clock but produces nothing. `onSegment` runs on the "vimsel.speech"
    // queue (or the drain's timer); `drainWaitMs` bounds the wait per chunk
    // once the engine stops making progress on it.
    // With `maxWaitingSeconds` above 0, audio beyond that much still waiting
    // for recognition is not queued: it only moves the clock, and counts in
    // lostSeconds().
    RecognizerSegmentStream(platform::SpeechRecognitionService& service, QString speaker, QString localeId,
                            SegmentHandler onSegment, int drainWaitMs = 6000, double maxWaitingSeconds = 0);
    ~RecognizerSegmentStream() override;

    bool muted() const override;
    void setMuted(bool muted) override;
    void append(const AudioBuffer& buffer) override;
    QCoro::Task<QList<MeetingSegment>> finish() override;

    // Waits for the chunks that are closed now (closing the open one first
    // when `final`), each until its final result or until the engine has
    // made no progress on it for the drain wait.
    QCoro::Task<> drain(bool final);
    qsizetype pendingCount() const;
    // Every segment delivered so far, in arrival order.
    QList<MeetingSegment> lines() const;
    bool hasRecognizer() const;
    double lostSeconds() const override;

    // The process-wide queue the recognition results are handled on.
    static SerialQueue& speechQueue();

    // A transcription's words as segments: words closer than the merge gap
    // join; a lone segment without length spans the whole chunk.
    static QList<MeetingSegment> meetingSegments(const QList<platform::RecognizedWord>& words,
                                                 const QString& speaker, double start, double length);

    struct Core;
    class Chunk;

private:
    std::shared_ptr<Core> d;
};

} // namespace vimsel
