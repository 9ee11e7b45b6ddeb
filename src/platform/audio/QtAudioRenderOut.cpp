#include "platform/audio/QtAudioRenderOut.h"

#include "platform/AudioDeviceService.h"
#include "platform/audio/DefaultOutput.h"
#include "platform/audio/PullDevice.h"

#include <QAudioDevice>
#include <QAudioSink>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vimsel::platform {

namespace {
constexpr int chunkFrames = 4096;
constexpr int bufferMs = 60;
} // namespace

// Owns the sink on the output thread.
class QtAudioRenderOut::Worker final : public QObject {
public:
    QString open(const QAudioDevice& device, int sampleRate, int channelCount, Render render)
    {
        close();
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channelCount);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);
        m_float = format.sampleFormat() == QAudioFormat::Float;
        m_channels = channelCount;
        m_render = std::move(render);
        m_scratch.assign(size_t(chunkFrames * channelCount), 0.0f);
        m_device = std::make_unique<PullDevice>([this](char* data, qint64 size) { fill(data, size); });
        m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(format.bytesForDuration(bufferMs * 1000));
        m_sink->start(m_device.get());
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            const QString error = QStringLiteral("the audio output did not start (error %1)").arg(int(m_sink->error()));
            close();
            return error;
        }
        return {};
    }

    void close()
    {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_device.reset();
    }

private:
    void fill(char* data, qint64 size)
    {
        const int sampleBytes = m_float ? 4 : 2;
        const qint64 frameBytes = qint64(sampleBytes) * m_channels;
        qint64 frames = size / frameBytes;
        char* out = data;
        while (frames > 0) {
            const int n = int(std::min<qint64>(frames, chunkFrames));
            m_render(m_scratch.data(), n);
            const int samples = n * m_channels;
            if (m_float) {
                std::copy_n(m_scratch.data(), samples, reinterpret_cast<float*>(out));
            } else {
                auto* ints = reinterpret_cast<qint16*>(out);
                for (int i = 0; i < samples; ++i)
                    ints[i] = qint16(std::lround(std::clamp(m_scratch[size_t(i)], -1.0f, 1.0f) * 32767.0f));
            }
            out += n * frameBytes;
            frames -= n;
        }
        std::fill(out, data + size, 0);
    }

    std::unique_ptr<PullDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
    Render m_render;
    std::vector<float> m_scratch;
    bool m_float = true;
    int m_channels = 1;
};

QtAudioRenderOut::QtAudioRenderOut(AudioDeviceService* devices, QObject* parent)
    : AudioRenderOut(parent)
    , m_devices(devices)
{
    // The thread starts with the first sound, not with the app.
    m_thread.setObjectName(QStringLiteral("vimsel.audio.render"));
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(&m_mediaDevices, &QMediaDevices::audioOutputsChanged, this, &QtAudioRenderOut::outputsChanged);
    if (m_devices)
        m_watch = m_devices->addWatch(AudioDeviceService::Watched::DefaultOutput, [this] { outputsChanged(); });
}

QtAudioRenderOut::~QtAudioRenderOut()
{
    if (m_devices && m_watch)
        m_devices->removeWatch(m_watch);
    stop();
    if (!m_thread.isRunning() && !m_thread.isFinished()) {
        delete m_worker;
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

int QtAudioRenderOut::preferredSampleRate() const
{
    const QAudioDevice device = defaultOutputDevice(m_devices);
    return device.isNull() ? 0 : device.preferredFormat().sampleRate();
}

bool QtAudioRenderOut::start(int sampleRate, int channelCount, Render render)
{
    const QAudioDevice device = defaultOutputDevice(m_devices);
    if (device.isNull()) {
        m_error = QStringLiteral("no audio output");
        stop();
        return false;
    }
    if (!m_thread.isRunning())
        m_thread.start(QThread::TimeCriticalPriority);
    QString error;
    QMetaObject::invokeMethod(
        m_worker, [&] { error = m_worker->open(device, sampleRate, channelCount, render); },
        Qt::BlockingQueuedConnection);
    m_running = error.isEmpty();
    m_error = error;
    if (m_running) {
        m_deviceId = device.id();
        m_sampleRate = sampleRate;
        m_channelCount = channelCount;
        m_render = std::move(render);
    }
    return m_running;
}

void QtAudioRenderOut::stop()
{
    if (!m_running)
        return;
    m_running = false;
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->close(); }, Qt::BlockingQueuedConnection);
}

void QtAudioRenderOut::outputsChanged()
{
    if (!m_running || defaultOutputDevice(m_devices).id() == m_deviceId)
        return;
    start(m_sampleRate, m_channelCount, m_render);
}

} // namespace vimsel::platform
