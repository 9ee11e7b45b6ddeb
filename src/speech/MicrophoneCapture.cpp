#include "speech/MicrophoneCapture.h"

#include "speech/AudioConverter.h"
#include "speech/AudioLevel.h"
#include "speech/TranscriberError.h"

#include <QPointer>

namespace vimsel {

namespace {

// What the tap works with, fixed when the take starts.
struct TapContext {
    SpeechCapture::LevelHandler level;
    float gain = 1.0f;
    std::unique_ptr<AudioConverter> converter;
    std::shared_ptr<PCMRecorder> recorder;

    void tap(const AudioBuffer& buffer)
    {
        if (level)
            level(gain * audioLevel(buffer));
        if (const auto converted = convert(buffer, *converter))
            recorder->append(*converted);
    }

    void flush()
    {
        if (const auto rest = flushConverter(*converter))
            recorder->append(*rest);
    }
};

} // namespace

MicrophoneCapture::~MicrophoneCapture()
{
    teardown();
}

QCoro::Task<void> MicrophoneCapture::start(QString localeID, QStringList vocabulary, QString deviceUID,
                                           CaptureOptions options)
{
    Q_UNUSED(localeID);
    Q_UNUSED(vocabulary);
    teardown();
    const int generation = m_generation;
    QPointer<MicrophoneCapture> self(this);
    auto current = [&self, generation] { return self && self->m_generation == generation; };

    // Operands of co_await are named: g++ 12 may destroy temporaries in a
    // co_await expression twice.
    QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::openDevice(deviceUID, 4.0);
    MicrophoneEngine::Opened opened = co_await std::move(opening);
    if (!current())
        throw CancellationError();

    auto context = std::make_shared<TapContext>();
    context->converter = AudioConverter::create(opened.format, PCMRecorder::format());
    if (!context->converter)
        throw TranscriberError::noMicrophone();
    context->level = onLevel();
    context->gain = options.gain;
    context->recorder = std::make_shared<PCMRecorder>();

    try {
        MicrophoneInput::TapBlock tap = [context](const AudioBuffer& buffer) { context->tap(buffer); };
        QCoro::Task<void> starting = MicrophoneEngine::start(opened, 1024, std::move(tap));
        co_await std::move(starting);
    } catch (const MicrophoneEngine::Timeout&) {
        throw;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        throw TranscriberError::failed(errorDescription(error));
    }
    if (!current()) {
        opened.engine->removeTapAndStop();
        throw CancellationError();
    }
    m_mic = std::move(opened);
    m_recorder = context->recorder;
    m_flushTap = [context] { context->flush(); };
    m_startedAt = std::chrono::steady_clock::now();
}

QCoro::Task<SpeechCapture::Result> MicrophoneCapture::finish()
{
    if (!m_mic || !m_recorder)
        throw TranscriberError::notRunning();
    m_mic->engine->removeTapAndStop();
    if (m_flushTap)
        std::exchange(m_flushTap, nullptr)();
    Result result;
    if (m_startedAt)
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_startedAt).count();
    const std::shared_ptr<PCMRecorder> recorder = std::move(m_recorder);
    m_mic.reset();
    m_recorder.reset();
    m_startedAt.reset();
    result.audio = recorder->finish();
    co_return result;
}

void MicrophoneCapture::teardown()
{
    ++m_generation;
    if (m_mic)
        m_mic->engine->removeTapAndStop();
    m_mic.reset();
    m_recorder.reset();
    m_flushTap = nullptr;
    m_startedAt.reset();
}

} // namespace vimsel
