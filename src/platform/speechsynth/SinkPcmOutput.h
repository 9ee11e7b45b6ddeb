#pragma once

#include "platform/speechsynth/PcmOutput.h"

#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

namespace vimsel::platform {

// Plays samples on the default output device. A sink that cannot play
// counts what was written as heard, so that no line waits for it.
class SinkPcmOutput final : public PcmOutput {
    Q_OBJECT
public:
    explicit SinkPcmOutput(QObject* parent = nullptr);
    ~SinkPcmOutput() override;

    void start(int sampleRate) override;
    void write(const QByteArray& samples) override;
    void endOfStream() override { m_ended = true; }
    qint64 playedSamples() const override;
    void stop() override;

private:
    void push();

    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    QByteArray m_pending;
    QTimer m_pump;
    int m_sampleRate = 0;
    qint64 m_writtenSamples = 0;
    qint64 m_acceptedSamples = 0;
    bool m_failed = false;
    bool m_ended = false;
};

} // namespace vimsel::platform
