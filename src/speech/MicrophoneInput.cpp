/*
 * Captures audio on a thread of its own and hands it on in equal-sized buffers. startTap() puts a
 * Reader on a new thread and waits until its source is open; from then on readyRead signals fill a
 * byte queue there, which is cut into buffers for the tap block. removeTapAndStop() stops the
 * Reader on that same thread, then ends the thread. The mutex guards the device and the thread and
 * reader pointers, which are either both set or both null.
 */
#include "speech/MicrophoneInput.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>

namespace vimsel {

namespace {

AudioFormat::SampleType sampleTypeOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::Int16:
    case QAudioFormat::UInt8: // asked for as 16-bit
        return AudioFormat::SampleType::Int16;
    case QAudioFormat::Int32:
        return AudioFormat::SampleType::Int32;
    case QAudioFormat::Float:
        return AudioFormat::SampleType::Float32;
    default:
        return AudioFormat::SampleType::Unknown;
    }
}

// Float64 has no case here and would come back as Unknown, which is why startTap() turns it away.
QAudioFormat::SampleFormat qtSampleFormat(AudioFormat::SampleType type)
{
    switch (type) {
    case AudioFormat::SampleType::Int16:
        return QAudioFormat::Int16;
    case AudioFormat::SampleType::Int32:
        return QAudioFormat::Int32;
    case AudioFormat::SampleType::Float32:
        return QAudioFormat::Float;
    default:
        return QAudioFormat::Unknown;
    }
}

QString startErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("The microphone could not be opened.");
    case QAudio::IOError:
        return QStringLiteral("The microphone stopped sending audio.");
    case QAudio::UnderrunError:
    case QAudio::FatalError:
        return QStringLiteral("The sound server refused the microphone stream.");
    // Reached when the stream stopped at once without naming an error; the general sentence below
    // then serves.
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("The microphone stream did not start.");
}

// The capture stream's fragment. Only a take holds the stream open.
constexpr int fragmentMs = 10;

} // namespace

// Lives on the capture thread: owns the audio source and cuts what it
// reads into buffers of the tap's size.
class MicrophoneInput::Reader : public QObject {
public:
    Reader(QAudioDevice device, AudioFormat format, qsizetype frames, TapBlock block)
        : m_device(std::move(device))
        , m_format(format)
        , m_chunkBytes(frames * format.bytesPerPlaneFrame())
        , m_block(std::move(block))
    {
    }

    // Empty on success, else the reason.
    QString start()
    {
        QAudioFormat qformat;
        qformat.setSampleRate(int(m_format.sampleRate));
        qformat.setChannelCount(m_format.channelCount);
        qformat.setSampleFormat(qtSampleFormat(m_format.sampleType));
        // Made here and not in the constructor, because start() runs on the capture thread and the
        // source must belong to the thread that uses it.
        m_source = new QAudioSource(m_device, qformat, this);
        // The sound server's fragment: the stream gets audio this soon after
        // it is heard, and at the take's end no more is left unread.
        const qsizetype fragmentFrames = std::max<qsizetype>(1, qsizetype(m_format.sampleRate) * fragmentMs / 1000);
        // At 48000 Hz this asks for 480 frames; below 100 Hz the division gives 0 and the lower
        // bound of one frame applies.
        m_source->setBufferSize(int(fragmentFrames * m_format.bytesPerPlaneFrame()));
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
            // Read before the delete, since the error is kept in the source.
            const QString reason = startErrorText(m_source->error());
            delete m_source;
            m_source = nullptr;
            m_io = nullptr;
            return reason;
        }
        connect(m_io, &QIODevice::readyRead, this, [this] { readAvailable(); });
        return {};
    }

    void stop()
    {
        if (!m_source)
            return;
        // Must come while m_io still exists, as it goes away with the source. Whole chunks go out
        // first, then the rest as one shorter buffer.
        readAvailable();
        if (!m_pending.isEmpty())
            deliver(m_pending);
        m_pending.clear();
        m_source->stop();
        delete m_source;
        m_source = nullptr;
        m_io = nullptr;
    }

private:
    void readAvailable()
    {
        if (!m_io)
            return;
        m_pending.append(m_io->readAll());
        qsizetype offset = 0;
        // With chunks of 4096 bytes and 10000 pending, two buffers go out and 1808 bytes stay for
        // the next read.
        while (m_pending.size() - offset >= m_chunkBytes) {
            deliver(m_pending.mid(offset, m_chunkBytes));
            offset += m_chunkBytes;
        }
        m_pending.remove(0, offset);
    }

    void deliver(const QByteArray& bytes)
    {
        const AudioBuffer buffer = AudioBuffer::fromInterleaved(m_format, bytes);
        if (buffer.frameLength() > 0 && m_block)
            m_block(buffer);
    }

    QAudioDevice m_device;
    AudioFormat m_format;
    // Must be above 0, or the loop in readAvailable() would not end; startTap() refuses a frame
    // count of 0 or less before it makes a Reader.
    qsizetype m_chunkBytes;
    TapBlock m_block;
    QAudioSource* m_source = nullptr;
    QIODevice* m_io = nullptr;
    QByteArray m_pending;
};

MicrophoneInput::MicrophoneInput()
    : m_device(QMediaDevices::defaultAudioInput())
{
}

MicrophoneInput::~MicrophoneInput()
{
    removeTapAndStop();
}

void MicrophoneInput::setDevice(const QAudioDevice& device)
{
    // A running capture keeps its own copy of the device, so a change counts from the next
    // startTap().
    std::lock_guard guard(m_lock);
    m_device = device;
}

QAudioDevice MicrophoneInput::device() const
{
    std::lock_guard guard(m_lock);
    return m_device;
}

AudioFormat MicrophoneInput::outputFormat() const
{
    const QAudioDevice current = device();
    if (current.isNull())
        return {};
    const QAudioFormat preferred = current.preferredFormat();
    AudioFormat format;
    format.sampleRate = preferred.sampleRate();
    format.channelCount = preferred.channelCount();
    format.sampleType = sampleTypeOf(preferred.sampleFormat());
    format.interleaved = true;
    // Float samples at the device's own rate and channels, as a system input
    // node hands them out: the gain of a take scales float samples only. The
    // sound server converts.
    QAudioFormat floats = preferred;
    floats.setSampleFormat(QAudioFormat::Float);
    if (current.isFormatSupported(floats))
        format.sampleType = AudioFormat::SampleType::Float32;
    // A device with a rate and channels but no known sample type is asked for 16-bit samples, so
    // the type is not left Unknown.
    if (format.sampleRate > 0 && format.channelCount > 0 && format.sampleType == AudioFormat::SampleType::Unknown)
        format.sampleType = AudioFormat::SampleType::Int16;
    return format;
}

void MicrophoneInput::startTap(const AudioFormat& format, qsizetype bufferFrames, TapBlock block)
{
    if (!format.isValid() || !format.interleaved || format.sampleType == AudioFormat::SampleType::Float64
        || bufferFrames <= 0)
        throw StartError(QStringLiteral("The microphone's audio format is not supported."));
    std::lock_guard guard(m_lock);
    if (m_thread)
        throw StartError(QStringLiteral("The microphone is already running."));
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("vimsel.audio"));
    auto* reader = new Reader(m_device, format, bufferFrames, std::move(block));
    reader->moveToThread(thread);
    // The Reader is freed through this connection once its thread ends, after a failed start as
    // well; nothing here deletes it directly.
    QObject::connect(thread, &QThread::finished, reader, &QObject::deleteLater);
    thread->start(QThread::TimeCriticalPriority);
    QString failure;
    // The call returns only after start() has run, so the reference to failure stays valid, and
    // m_lock keeps a second start out meanwhile.
    QMetaObject::invokeMethod(reader, [reader, &failure] { failure = reader->start(); },
                              Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        thread->quit();
        thread->wait();
        delete thread;
        throw StartError(failure);
    }
    // Set only once the stream runs, so after a failed start isRunning() stays false and
    // startTap() may be tried again.
    m_thread = thread;
    m_reader = reader;
}

void MicrophoneInput::removeTapAndStop()
{
    QThread* thread = nullptr;
    Reader* reader = nullptr;
    {
        std::lock_guard guard(m_lock);
        // Taking both pointers out under the lock leaves the stopping to one caller; others find
        // null and return. The lock is let go before the blocking call below, because the last
        // buffer reaches the tap block during it, and a block that asks isRunning() or device()
        // would otherwise deadlock.
        thread = std::exchange(m_thread, nullptr);
        reader = std::exchange(m_reader, nullptr);
    }
    if (!thread)
        return;
    if (QThread::currentThread() == thread) {
        // Called from the tap itself: stop here, let the thread end later.
        reader->stop();
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->quit();
        return;
    }
    QMetaObject::invokeMethod(reader, [reader] { reader->stop(); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
}

bool MicrophoneInput::isRunning() const
{
    std::lock_guard guard(m_lock);
    return m_thread != nullptr;
}

} // namespace vimsel
