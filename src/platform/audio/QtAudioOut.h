#pragma once

#include "platform/AudioOut.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QTimer>

#include <deque>
#include <memory>

class QAudioSink;
class QMediaDevices;

namespace vimsel::platform {

class AudioDeviceService;

// AudioOut on a QAudioSink of the default output, written from our queue as
// soon as a buffer is queued and then every 20 ms as the sink has room;
// once sound has begun, silence fills the room while the queue is empty, so
// the sink never runs dry. A buffer counts as played once the sink's
// processed time passes its end; a buffer queued once everything before it
// was heard starts on a fresh sink, with no buffered silence ahead of it. A
// new default output stops the sink and reports outputChanged. Qt's device
// list and the server's watch are made at the first start, not with the
// object.
class QtAudioOut final : public AudioOut {
    Q_OBJECT

public:
    // With `devices`, the server's own default output is followed (Qt's
    // device list does not learn of a new default by itself).
    QtAudioOut(int sampleRate, int channelCount, AudioDeviceService* devices = nullptr, QObject* parent = nullptr);
    ~QtAudioOut() override;

    bool start() override;
    bool isRunning() const override { return m_sink != nullptr; }
    QString errorString() const override { return m_error; }
    void stop() override;
    quint64 enqueue(const QByteArray& pcm) override;

private:
    void feed();
    qint64 write(const char* data, qint64 size);
    void poll();
    void outputsChanged();
    void watchOutputs();

    struct Queued {
        quint64 id;
        QByteArray bytes;
    };
    struct Handed {
        quint64 id;
        qint64 end; // where it ends in the bytes handed to the sink
    };

    AudioDeviceService* m_devices = nullptr;
    int m_watch = 0;
    QAudioFormat m_format;
    std::unique_ptr<QMediaDevices> m_mediaDevices;
    QByteArray m_deviceId;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_input = nullptr;  // the sink's own
    QByteArray m_silence;
    QTimer m_poll;
    std::deque<Queued> m_queue;
    qint64 m_frontOffset = 0;
    std::deque<Handed> m_handed;
    qint64 m_handedBytes = 0;
    qint64 m_queueEnd = 0; // where the last queued buffer ends
    quint64 m_nextId = 1;
    QString m_error;
};

} // namespace vimsel::platform
