#pragma once

#include "platform/AudioOut.h"
#include "platform/AudioRenderOut.h"

#include <QList>

#include <deque>
#include <vector>

namespace vimsel::test {

// An audio output that plays only when the test says so.
class FakeAudioOut final : public platform::AudioOut {
public:
    struct Buffer {
        quint64 id;
        QByteArray bytes;
    };

    bool failStart = false;
    int starts = 0;
    int stops = 0;
    // Every buffer ever queued, in order.
    QList<QByteArray> history;

    bool start() override
    {
        if (m_running)
            return true;
        ++starts;
        m_running = !failStart;
        return m_running;
    }
    bool isRunning() const override { return m_running; }
    QString errorString() const override { return failStart ? QStringLiteral("test output refused") : QString(); }
    void stop() override
    {
        ++stops;
        m_running = false;
        m_queue.clear();
    }
    quint64 enqueue(const QByteArray& pcm) override
    {
        m_queue.push_back({m_nextId, pcm});
        history.append(pcm);
        return m_nextId++;
    }

    size_t queuedCount() const { return m_queue.size(); }
    qsizetype queuedBytes() const
    {
        qsizetype n = 0;
        for (const Buffer& b : m_queue)
            n += b.bytes.size();
        return n;
    }
    // Plays the oldest `count` buffers (with -1 all queued now, not those
    // queued while reporting) and reports them.
    void play(int count = -1)
    {
        if (count < 0)
            count = int(m_queue.size());
        while (count-- != 0 && !m_queue.empty()) {
            const quint64 id = m_queue.front().id;
            m_queue.pop_front();
            Q_EMIT bufferPlayed(id);
        }
    }
    // The default output changed.
    void changeOutput()
    {
        m_running = false;
        m_queue.clear();
        Q_EMIT outputChanged();
    }

private:
    bool m_running = false;
    std::deque<Buffer> m_queue;
    quint64 m_nextId = 1;
};

// A render output the test pulls from.
class FakeAudioRenderOut final : public platform::AudioRenderOut {
public:
    int preferredRate = 48000;
    bool failStart = false;
    int starts = 0;

    // Answers at once.
    void findPreferredSampleRate(std::function<void(int)> answer) override { answer(preferredRate); }
    bool start(int sampleRate, int channelCount, Render render) override
    {
        ++starts;
        m_running = !failStart;
        if (m_running) {
            m_rate = sampleRate;
            m_channels = channelCount;
            m_render = std::move(render);
        }
        return m_running;
    }
    bool isRunning() const override { return m_running; }
    QString errorString() const override { return failStart ? QStringLiteral("test output refused") : QString(); }
    void stop() override { m_running = false; }
    // The device failed once opened.
    void failOpened(const QString& error)
    {
        m_running = false;
        Q_EMIT failed(error);
    }

    int sampleRate() const { return m_rate; }
    int channelCount() const { return m_channels; }
    // Pulls `frames` interleaved frames, as the device would.
    std::vector<float> pull(int frames)
    {
        std::vector<float> out(size_t(frames * m_channels), 0.0f);
        if (m_running && m_render)
            m_render(out.data(), frames);
        return out;
    }

private:
    bool m_running = false;
    int m_rate = 0;
    int m_channels = 0;
    Render m_render;
};

} // namespace vimsel::test
