#pragma once

#include "platform/AudioOut.h"
#include "platform/Clock.h"
#include "voice/SpeechTimingPlayer.h"
#include "voice/VoiceStream.h"
#include "cloud/CloudRequest.h"
#include "store/NetworkOnDemand.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

class CloudService;
class VoiceDecoder;

// The natural-voice player: fetches the audio of queued lines from the
// account's speech service (three at a time), decodes it, plays it with a
// pre-buffer that grows after every run-dry, queues a line whose audio is
// all in behind the one playing, reveals the words in step, and hands a
// line it cannot play to the fallback voice. A watchdog catches
// lines that never start or stop half-way. Main thread.
class ElevenVoice : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void()>;
    using Reveal = SpeechTimingPlayer::Reveal;
    // Speaks the text on another voice; calls the completion when done.
    using Fallback = std::function<void(const QString& text, const QUuid& lineID, Callback onStart, Reveal onReveal,
                                        Callback completion)>;

    struct Dependencies {
        CloudService* cloud = nullptr;
        NetworkOnDemand* network = nullptr;
        platform::AudioOut* output = nullptr;
        platform::Clock* clock = nullptr;
        std::function<double()> speechSpeed;
        // Opens a line's stream; by default an HTTP stream on `network`.
        std::function<std::unique_ptr<VoiceStream>(const CloudRequest&, VoiceStream::Chunk, VoiceStream::Done)>
            openStream;
    };

    static constexpr int queueLimit = 24;
    static constexpr int prefetchWindow = 3;
    static constexpr qsizetype largestBuffer = 24'000;
    static constexpr qsizetype largestLine = 0x1000000;
    static constexpr qsizetype bytesPerSecond = 48'000;

    explicit ElevenVoice(Dependencies dependencies, QObject* parent = nullptr);
    ~ElevenVoice() override;

    // Signed in: a non-empty account token is stored.
    bool isAvailable() const;

    // The handlers of the speech queue, set before each line.
    void setHandlers(Callback onIdle, Fallback fallback);
    // Queues one line; beyond 24 lines it is refused: start and finish run
    // at once. False when refused.
    bool queueLine(const QString& text, const QUuid& lineID, Callback onStart, Reveal onReveal, Callback onFinish);
    // Ends all natural-voice speech at once: every line's finish runs.
    void stop();

    qsizetype queueLength() const { return qsizetype(m_queue.size()); }
    bool isEmpty() const { return m_queue.empty(); }
    quint64 epoch() const { return m_epoch; }
    const SpeechTimingPlayer& timing() const { return m_timing; }

    // The pre-buffer before (re)starting, by underruns: 16,800 doubled per
    // underrun, at most 96,000 bytes.
    static qsizetype preBuffer(int underruns);

private:
    struct Item;
    using ItemPtr = std::shared_ptr<Item>;

    void prefetch();
    void fetch(const ItemPtr& item);
    void handleChunk(const QByteArray& bytes, const ItemPtr& item);
    void schedule(const ItemPtr& item);
    void enqueueAudio(const ItemPtr& item);
    void queueBehindHead();
    void forgetQueuedBehindHead();
    void bufferPlayed(quint64 id);
    void completeIfDrained(const ItemPtr& item);
    void finish(const ItemPtr& item, bool completed);
    void playNext();
    bool useFallback(const ItemPtr& item);
    void handleStreamEnd(const std::optional<StreamError>& error, const ItemPtr& item);
    bool ensureEngine();
    void outputChanged();
    void armWatchdog();
    void stallTick();
    void tearDownEngine();
    void refreshAccountOnce();
    bool isHead(const ItemPtr& item) const;
    bool isQueued(const ItemPtr& item) const;
    void cancelStream(Item& item);
    double audioSeconds(const Item& item) const;

    Dependencies m_deps;
    std::deque<ItemPtr> m_queue;
    SpeechTimingPlayer m_timing;
    quint64 m_epoch = 0;
    double m_lastProgress = 0;
    std::unique_ptr<platform::Clock::Timer> m_stallTimer;
    Callback m_onIdle;
    Fallback m_fallback;
    struct Scheduled {
        std::weak_ptr<Item> item;
        qsizetype bytes = 0;
        quint64 epoch = 0;
    };
    std::map<quint64, Scheduled> m_scheduled;
    // Lines the fallback speaks, held until its completion.
    std::vector<ItemPtr> m_handedOff;
    bool m_refreshing = false;
};

} // namespace vimsel
