#pragma once

#include "platform/SpeechSynthesizer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vimsel::platform {

// eSpeak NG, whose state is process-wide, on one worker thread of its own.
// Synthesis delivers samples and word positions through callbacks on that
// thread; the caller hops to its own.
class EspeakEngine {
public:
    struct Word {
        qint64 sample;     // where the word starts in the line's audio
        int codePoint;     // index of its first character in the text
        int length;        // in characters
    };
    struct Job {
        QByteArray textUtf8;
        QString voice;
        int wordsPerMinute = 175;
        std::shared_ptr<std::atomic_bool> cancelled;
        std::function<void(QByteArray samples, QList<Word> words)> onChunk;
        std::function<void()> onDone;
    };

    static constexpr int defaultWordsPerMinute = 175;

    static EspeakEngine& shared();
    ~EspeakEngine();

    bool isAvailable() const { return m_sampleRate > 0; }
    int sampleRate() const { return m_sampleRate; }
    QList<SpeechSynthesizer::Voice> voices() const { return m_voices; }

    void submit(Job job);

private:
    EspeakEngine();
    void run();
    void synthesize(Job& job);

    int m_sampleRate = 0;
    QList<SpeechSynthesizer::Voice> m_voices;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace vimsel::platform
