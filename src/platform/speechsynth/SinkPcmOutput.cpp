/*
 * Feeds samples to a QAudioSink and works out how many have been heard. write() adds to m_pending,
 * and push(), run by each write and by a timer, moves over what the sink has room for and emits
 * progressed, which is the cue to read playedSamples().
 */
#include "platform/speechsynth/SinkPcmOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace vimsel::platform {

namespace {
constexpr int pumpMilliseconds = 10;
}

SinkPcmOutput::SinkPcmOutput(QObject* parent) : PcmOutput(parent)
{
    m_pump.setInterval(pumpMilliseconds);
    connect(&m_pump, &QTimer::timeout, this, &SinkPcmOutput::push);
}

SinkPcmOutput::~SinkPcmOutput()
{
    stop();
}

void SinkPcmOutput::start(int sampleRate)
{
    stop();
    m_sampleRate = sampleRate;
    m_writtenSamples = 0;
    m_acceptedSamples = 0;
    m_failed = false;
    m_ended = false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // The timer is not started on failure, so progress then comes from write() alone.
    if (device.isNull() || !device.isFormatSupported(format)) {
        m_failed = true;
        return;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_device = m_sink->start();
    if (!m_device || m_sink->error() != QAudio::NoError) {
        m_failed = true;
        return;
    }
    m_pump.start();
}

void SinkPcmOutput::write(const QByteArray& samples)
{
    m_writtenSamples += samples.size() / 2;
    if (m_failed) {
        Q_EMIT progressed();
        return;
    }
    m_pending += samples;
    push();
}

void SinkPcmOutput::push()
{
    if (m_sink && m_device && !m_pending.isEmpty()) {
        // Clearing the lowest bit keeps 16-bit samples whole: 101 free bytes become 100.
        const qsizetype room = std::min<qsizetype>(m_sink->bytesFree(), m_pending.size()) & ~qsizetype(1);
        if (room > 0) {
            const qint64 written = m_device->write(m_pending.constData(), room);
            if (written > 0) {
                // The device may take less than offered; the rest waits for the next tick.
                m_pending.remove(0, written);
                m_acceptedSamples += written / 2;
            }
        }
    }
    // An underrun only means that samples came too slowly, so playback goes on.
    if (m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
        m_failed = true;
    Q_EMIT progressed();
}

qint64 SinkPcmOutput::playedSamples() const
{
    if (m_failed || !m_sink)
        return m_writtenSamples;
    // All written and the device ran dry: everything was heard.
    if (m_ended && m_pending.isEmpty() && m_sink->state() == QAudio::IdleState)
        return m_writtenSamples;
    // 500000 microseconds at 22050 samples per second make 11025 samples. Samples still in
    // m_pending cannot have been heard, hence the upper bound.
    const qint64 played = m_sink->processedUSecs() * m_sampleRate / 1'000'000;
    return std::clamp<qint64>(played, 0, m_acceptedSamples);
}

void SinkPcmOutput::stop()
{
    m_pump.stop();
    m_pending.clear();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    // The device belonged to the sink and went with it.
    m_device = nullptr;
}

} // namespace vimsel::platform
