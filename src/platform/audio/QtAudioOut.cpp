/*
 * Plays queued PCM buffers through a push-mode audio sink and tells when each has been heard.
 * Every buffer is tracked twice: m_queue holds the bytes still to write, m_handed the position
 * where the buffer ends in the stream of bytes given to the current sink. feed() moves bytes
 * whenever there is room, and poll() compares the sink's processed time with those end positions.
 * Positions count from 0 for each new sink, so start() and stop() reset them together.
 */
#include "platform/audio/QtAudioOut.h"

#include "platform/AudioDeviceService.h"
#include "platform/audio/DefaultOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace vimsel::platform {

namespace {
// A quarter of the sink's buffer time, so a late tick or two still finds sound in it.
constexpr int pollMs = 20;
// Short enough that a queued line is heard soon after the silence ahead.
constexpr int bufferMs = 80;
} // namespace

QtAudioOut::QtAudioOut(int sampleRate, int channelCount, AudioDeviceService* devices, QObject* parent)
    : AudioOut(parent)
    , m_devices(devices)
{
    m_format.setSampleRate(sampleRate);
    m_format.setChannelCount(channelCount);
    m_format.setSampleFormat(QAudioFormat::Int16);
    m_poll.setInterval(pollMs);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &QtAudioOut::poll);
}

void QtAudioOut::watchOutputs()
{
    // The device list doubles as the mark that watching has begun, so restarts add no second
    // connection or watch.
    if (m_mediaDevices)
        return;
    m_mediaDevices = std::make_unique<QMediaDevices>();
    connect(m_mediaDevices.get(), &QMediaDevices::audioOutputsChanged, this, &QtAudioOut::outputsChanged);
    if (m_devices)
        m_watch = m_devices->addWatch(AudioDeviceService::Watched::DefaultOutput, [this] { outputsChanged(); });
}

QtAudioOut::~QtAudioOut()
{
    // The watch's callback holds this object, so it is removed before anything else is torn down.
    if (m_devices && m_watch)
        m_devices->removeWatch(m_watch);
    stop();
}

bool QtAudioOut::start()
{
    if (m_sink)
        return true;
    watchOutputs();
    const QAudioDevice device = defaultOutputDevice(m_devices);
    if (device.isNull()) {
        m_error = QStringLiteral("no audio output");
        return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    // bytesForDuration() takes microseconds, hence the factor 1000.
    m_sink->setBufferSize(m_format.bytesForDuration(bufferMs * 1000));
    m_handedBytes = 0;
    m_queueEnd = 0;
    m_handed.clear();
    // Buffers queued while there was no sink get positions in the new one: sizes 1000 and 500 end
    // at 1000 and 1500.
    for (const Queued& queued : m_queue)
        m_handed.push_back({queued.id, m_queueEnd += queued.bytes.size()});
    m_input = m_sink->start();
    if (!m_input || m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        m_error = QStringLiteral("the audio output did not start (error %1)").arg(int(m_sink->error()));
        m_sink.reset();
        m_input = nullptr;
        return false;
    }
    m_deviceId = device.id();
    m_error.clear();
    m_poll.start();
    feed();
    return true;
}

// Buffers not yet heard are dropped without a bufferPlayed. m_nextId keeps counting, so ids stay
// unique across sinks.
void QtAudioOut::stop()
{
    m_poll.stop();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_input = nullptr;
    m_queue.clear();
    m_frontOffset = 0;
    m_handed.clear();
    m_handedBytes = 0;
    m_queueEnd = 0;
}

quint64 QtAudioOut::enqueue(const QByteArray& pcm)
{
    // Everything handed over was heard: the sink holds only silence, which
    // would play ahead of this buffer. A fresh sink starts with it.
    if (m_sink && m_queue.empty() && m_handed.empty() && m_handedBytes > 0) {
        stop();
        start();
    }
    const quint64 id = m_nextId++;
    m_queue.push_back({id, pcm});
    // Queued bytes are written without a break; after silence, from now on.
    m_queueEnd = std::max(m_queueEnd, m_handedBytes) + pcm.size();
    // With 5000 bytes handed over and the last end at 4200, a 1000-byte buffer ends at 6000, after
    // the silence; with the last end at 7000 it ends at 8000.
    m_handed.push_back({id, m_queueEnd});
    feed();
    return id;
}

// Sound and silence both pass through here, because the sink's processed time covers both and
// m_handedBytes has to match it.
qint64 QtAudioOut::write(const char* data, qint64 size)
{
    const qint64 written = m_input->write(data, size);
    if (written > 0)
        m_handedBytes += written;
    return written;
}

void QtAudioOut::feed()
{
    if (!m_input)
        return;
    const qint64 frame = std::max(1, m_format.bytesPerFrame());
    qint64 room = m_sink->bytesFree();
    // Cut to whole frames so that silence cannot shift the channels: with 4-byte frames, 10 free
    // bytes count as 8.
    room -= room % frame;
    while (room > 0 && !m_queue.empty()) {
        Queued& front = m_queue.front();
        const qint64 written
            = write(front.bytes.constData() + m_frontOffset, std::min(room, qint64(front.bytes.size()) - m_frontOffset));
        if (written <= 0)
            return;
        room -= written;
        // A buffer larger than the room stays at the front, and the next call goes on from this
        // offset.
        m_frontOffset += written;
        if (m_frontOffset >= front.bytes.size()) {
            m_queue.pop_front();
            m_frontOffset = 0;
        }
    }
    // Before the first sound nothing plays, so nothing can run dry.
    if (m_handedBytes == 0)
        return;
    if (m_silence.size() < room)
        m_silence = QByteArray(room, '\0');
    while (room > 0) {
        const qint64 written = write(m_silence.constData(), room);
        if (written <= 0)
            return;
        room -= written;
    }
}

void QtAudioOut::poll()
{
    if (!m_sink)
        return;
    // An underrun is no reason to stop, as the next write lets the sink go on.
    if (m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError) {
        // Gone from under us (the server went away): a new sink next time.
        m_error = QStringLiteral("the audio output failed (error %1)").arg(int(m_sink->error()));
        // stop() leaves m_error alone and comes before the signal, so a receiver can read the
        // message and start again.
        stop();
        Q_EMIT outputChanged();
        return;
    }
    feed();
    // At 48 kHz mono Int16, 100 ms processed is 9600 bytes, so a buffer ending at 9600 counts as
    // played.
    const qint64 processed = m_format.bytesForDuration(m_sink->processedUSecs());
    while (!m_handed.empty() && m_handed.front().end <= processed) {
        const quint64 id = m_handed.front().id;
        m_handed.pop_front();
        Q_EMIT bufferPlayed(id);
        if (!m_sink)
            return;
    }
}

void QtAudioOut::outputsChanged()
{
    // Both watches may report one change, and the device list also changes without a new default;
    // comparing ids ignores such notices.
    if (!m_sink || defaultOutputDevice(m_devices).id() == m_deviceId)
        return;
    stop();
    Q_EMIT outputChanged();
}

} // namespace vimsel::platform
