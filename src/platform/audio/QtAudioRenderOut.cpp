/*
 * Plays sound that a caller's render function produces on demand, with all device work on a
 * separate thread. The public methods run on the object's own thread and post calls to the Worker,
 * which opens, reopens and closes the sink. The sink pulls from a PullDevice, whose callback
 * fill() runs the render function out of the shared Feed under its lock. Failures travel back as
 * posted calls marked with a run number, by which runFailed() drops the outdated ones.
 */
#include "platform/audio/QtAudioRenderOut.h"

#include "platform/AudioDeviceService.h"
#include "platform/audio/DefaultOutput.h"
#include "platform/audio/PullDevice.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace vimsel::platform {

namespace {
// The most frames asked of the render function at once: a pull of 10000 frames becomes calls for
// 4096, 4096 and 1808.
constexpr int chunkFrames = 4096;
constexpr int bufferMs = 60;
} // namespace

// The render function, read by the output thread under its lock: taking
// the lock waits out a render in progress.
struct QtAudioRenderOut::Feed {
    std::mutex lock;
    Render render;
};

// Owns the device list and the sink on the output thread.
class QtAudioRenderOut::Worker final : public QObject {
public:
    using Failed = std::function<void(quint64 run, const QString& error)>;

    Worker(AudioDeviceService* devices, std::shared_ptr<Feed> feed, Failed failed)
        : m_devices(devices)
        , m_feed(std::move(feed))
        , m_failed(std::move(failed))
    {
    }

    // Gives 0 when there is no default output.
    int preferredSampleRate()
    {
        watchOutputs();
        const QAudioDevice device = defaultOutputDevice(m_devices);
        return device.isNull() ? 0 : device.preferredFormat().sampleRate();
    }

    void open(quint64 run, int sampleRate, int channelCount)
    {
        watchOutputs();
        // Kept beyond this call because recheck() opens a new device with the same format and
        // reports a failure under the same run.
        m_run = run;
        m_sampleRate = sampleRate;
        m_channels = channelCount;
        openOn(defaultOutputDevice(m_devices));
    }

    // Opens the new default output if it changed while open.
    void recheck()
    {
        // After a close or a failed open, a device change alone does not start the output again.
        if (!m_sink)
            return;
        const QAudioDevice device = defaultOutputDevice(m_devices);
        if (device.id() != m_deviceId)
            openOn(device);
    }

    // Stopping the sink may deliver this thread's posted calls, this one
    // among them: the sink and its device are taken out first.
    void close()
    {
        std::unique_ptr<QAudioSink> sink = std::move(m_sink);
        std::unique_ptr<PullDevice> device = std::move(m_device);
        m_deviceId.clear();
        if (sink)
            sink->stop();
    }

    // What lives on this thread goes before the thread ends.
    void shutDown()
    {
        close();
        m_mediaDevices.reset();
    }

private:
    void watchOutputs()
    {
        if (m_mediaDevices)
            return;
        // Made here and not in the constructor, which runs before the worker is moved: a QObject
        // belongs to the thread that creates it.
        m_mediaDevices = std::make_unique<QMediaDevices>();
        connect(m_mediaDevices.get(), &QMediaDevices::audioOutputsChanged, this, &Worker::recheck);
    }

    void openOn(const QAudioDevice& device)
    {
        close();
        if (device.isNull()) {
            m_failed(m_run, QStringLiteral("no audio output"));
            return;
        }
        QAudioFormat format;
        format.setSampleRate(m_sampleRate);
        format.setChannelCount(m_channels);
        format.setSampleFormat(QAudioFormat::Float);
        // Float takes the rendered samples as they are; Int16 is the fallback that fill() converts
        // to.
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);
        m_float = format.sampleFormat() == QAudioFormat::Float;
        // Sized before the sink starts, so that fill() need not allocate: two channels take 8192
        // floats.
        m_scratch.assign(size_t(chunkFrames * m_channels), 0.0f);
        m_device = std::make_unique<PullDevice>([this](char* data, qint64 size) { fill(data, size); });
        // Unbuffered, so that QIODevice does not read ahead and ask for more sound than the sink
        // wants.
        m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(format.bytesForDuration(bufferMs * 1000));
        m_sink->start(m_device.get());
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            // The text is built before close(), which destroys the sink that holds the error.
            const QString error = QStringLiteral("the audio output did not start (error %1)").arg(int(m_sink->error()));
            close();
            m_failed(m_run, error);
            return;
        }
        m_deviceId = device.id();
    }

    // Fills exactly size bytes, with silence where there is nothing to render. The render function
    // runs with the lock held, so it must not call start() or stop() itself: both take the same
    // lock.
    void fill(char* data, qint64 size)
    {
        const int sampleBytes = m_float ? 4 : 2;
        const qint64 frameBytes = qint64(sampleBytes) * m_channels;
        qint64 frames = size / frameBytes;
        char* out = data;
        std::lock_guard guard(m_feed->lock);
        // The function is empty after stop() or a failure, and then the whole request becomes
        // silence.
        while (frames > 0 && m_feed->render) {
            const int n = int(std::min<qint64>(frames, chunkFrames));
            m_feed->render(m_scratch.data(), n);
            const int samples = n * m_channels;
            if (m_float) {
                std::copy_n(m_scratch.data(), samples, reinterpret_cast<float*>(out));
            } else {
                auto* ints = reinterpret_cast<qint16*>(out);
                // The clamp prevents wrapping in the 16-bit cast: 1.5 becomes 32767, -1.0 becomes
                // -32767 and 0.5 becomes 16384.
                for (int i = 0; i < samples; ++i)
                    ints[i] = qint16(std::lround(std::clamp(m_scratch[size_t(i)], -1.0f, 1.0f) * 32767.0f));
            }
            out += n * frameBytes;
            frames -= n;
        }
        // Also covers a trailing part of a frame: of 10 bytes with 8-byte frames, the last 2 are
        // zeroed. Zero bytes are silence in both formats.
        std::fill(out, data + size, 0);
    }

    AudioDeviceService* m_devices;
    std::shared_ptr<Feed> m_feed;
    // Called on the worker's thread; the function given by ensureThread() just posts to the main
    // object.
    Failed m_failed;
    std::unique_ptr<QMediaDevices> m_mediaDevices;
    // Declared before the sink so that it is destroyed after it, as the sink reads from it.
    std::unique_ptr<PullDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_deviceId;
    std::vector<float> m_scratch;
    quint64 m_run = 0;
    int m_sampleRate = 0;
    int m_channels = 1;
    bool m_float = true;
};

QtAudioRenderOut::QtAudioRenderOut(AudioDeviceService* devices, QObject* parent)
    : AudioRenderOut(parent)
    , m_devices(devices)
    , m_feed(std::make_shared<Feed>())
{
    // Nothing of the sound server or Qt's devices is made before first use.
    m_thread.setObjectName(QStringLiteral("vimsel.audio.render"));
}

QtAudioRenderOut::~QtAudioRenderOut()
{
    // Goes first, since the watch's callback posts to the worker that is deleted below.
    if (m_devices && m_watch)
        m_devices->removeWatch(m_watch);
    stop();
    // Without a worker the thread was never started, so there is nothing to wait for.
    if (!m_worker)
        return;
    // After what was asked of it, the sink goes on its own thread.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker] {
            worker->shutDown();
            // Quitting from inside a posted call lets the close() posted by stop() run first.
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    // Deleted from this thread, which is allowed once the worker's thread has ended.
    delete m_worker;
}

void QtAudioRenderOut::ensureThread()
{
    if (m_worker)
        return;
    // The worker has no parent, because moveToThread() does not move an object that has one. Its
    // destructor call is therefore ours.
    m_worker = new Worker(m_devices, m_feed, [this](quint64 run, const QString& error) {
        QMetaObject::invokeMethod(this, [this, run, error] { runFailed(run, error); }, Qt::QueuedConnection);
    });
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::TimeCriticalPriority);
    if (m_devices)
        m_watch = m_devices->addWatch(AudioDeviceService::Watched::DefaultOutput, [this] {
            QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->recheck(); }, Qt::QueuedConnection);
        });
}

// The answer comes later through this object's event loop, with 0 for no output. If the object is
// gone by then, the call is dropped.
void QtAudioRenderOut::findPreferredSampleRate(std::function<void(int)> answer)
{
    ensureThread();
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, answer = std::move(answer)]() mutable {
            const int rate = worker->preferredSampleRate();
            QMetaObject::invokeMethod(this, [answer = std::move(answer), rate] { answer(rate); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// True means that the request was posted, not that sound plays; a failed open is reported later
// through failed().
bool QtAudioRenderOut::start(int sampleRate, int channelCount, Render render)
{
    ensureThread();
    {
        // Set before open() is posted, so that the first pull of the new sink finds it.
        std::lock_guard guard(m_feed->lock);
        m_feed->render = std::move(render);
    }
    const quint64 run = ++m_run;
    m_running = true;
    m_error.clear();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, run, sampleRate, channelCount] { worker->open(run, sampleRate, channelCount); },
        Qt::QueuedConnection);
    return true;
}

void QtAudioRenderOut::stop()
{
    // m_running is set after ensureThread(), so past this check m_worker exists.
    if (!m_running)
        return;
    m_running = false;
    ++m_run;
    {
        // Once this block is done, the render function is not running and will not be called
        // again, so the caller may free what it uses.
        std::lock_guard guard(m_feed->lock);
        m_feed->render = {};
    }
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->close(); }, Qt::QueuedConnection);
}

void QtAudioRenderOut::runFailed(quint64 run, const QString& error)
{
    // If start() began run 1 and stop() moved on to 2, a late failure of run 1 is ignored here.
    if (run != m_run || !m_running)
        return;
    // The state is settled before the signal, so that a receiver may call start() again at once.
    m_running = false;
    m_error = error;
    {
        std::lock_guard guard(m_feed->lock);
        m_feed->render = {};
    }
    Q_EMIT failed(error);
}

} // namespace vimsel::platform
