#pragma once

#include "platform/SpeechSynthesizer.h"
#include "platform/speechsynth/EspeakEngine.h"
#include "platform/speechsynth/PcmOutput.h"

#include <QPointer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vimsel::platform {

// The system voice on eSpeak NG: each line is synthesised on the engine's
// worker while its samples already play; a word is reported when playback
// reaches its audio, not when it is synthesised.
class EspeakSynthesizer final : public SpeechSynthesizer {
    Q_OBJECT
public:
    using OutputFactory = std::function<std::unique_ptr<PcmOutput>()>;

    // Without a factory, lines play on the default output device.
    explicit EspeakSynthesizer(OutputFactory makeOutput = {}, QObject* parent = nullptr);
    ~EspeakSynthesizer() override;

    quint64 speak(const Utterance& utterance) override;
    void stopSpeaking() override;
    bool isSpeaking() const override { return !m_queue.empty(); }
    QList<Voice> voices() const override;

    // espeak's words per minute for a rate factor.
    static int wordsPerMinute(double rate);

private:
    struct Word {
        qint64 sample;
        int from;
        int length;
    };
    struct Line {
        quint64 id;
        Utterance utterance;
        std::vector<int> utf16Offsets; // of each code point, plus the end
        std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
        std::deque<Word> words;
        qint64 samples = 0;
        bool synthesized = false;
        bool started = false;
    };

    void begin();
    void takeChunk(quint64 id, const QByteArray& samples, const QList<EspeakEngine::Word>& words);
    void takeDone(quint64 id);
    void advance();
    void releaseOutput();

    OutputFactory m_makeOutput;
    std::unique_ptr<PcmOutput> m_output;
    std::deque<Line> m_queue;
    quint64 m_nextID = 1;
};

} // namespace vimsel::platform
