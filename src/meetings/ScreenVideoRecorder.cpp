#include "meetings/ScreenVideoRecorder.h"

#include "kit/DateTimeText.h"
#include "store/DiagnosticLog.h"
#include "kit/OffMainThread.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/VideoPartJoin.h"
#include "platform/MediaFiles.h"
#include "platform/SystemAudioTap.h"
#include "speech/AudioConverter.h"
#include "store/CaptureManifest.h"
#include "store/Store.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace vimsel {

// Where pictures and sound go: the part being written, if any. Shared with
// the stream's and the audio's threads.
struct ScreenVideoRecorder::Sink {
    std::mutex lock;
    std::shared_ptr<platform::VideoPartWriter> writer;

    std::shared_ptr<platform::VideoPartWriter> current()
    {
        std::lock_guard guard(lock);
        return writer;
    }
    void set(std::shared_ptr<platform::VideoPartWriter> part)
    {
        std::lock_guard guard(lock);
        writer = std::move(part);
    }
};

namespace {

struct Confirmed {
    bool done = false;
    std::optional<QString> error;
};

} // namespace

ScreenVideoRecorder::ScreenVideoRecorder(Services services, QObject* parent)
    : MeetingVideoRecorder(parent)
    , m_services(std::move(services))
    , m_sink(std::make_shared<Sink>())
{
}

ScreenVideoRecorder::~ScreenVideoRecorder()
{
    stopAudio();
    if (m_stream)
        m_stream->stop();
    if (const auto writer = m_sink->current())
        writer->finish();
}

void ScreenVideoRecorder::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ScreenVideoRecorder::setPrivacyPaused(bool paused)
{
    if (m_privacyPaused == paused)
        return;
    m_privacyPaused = paused;
    Q_EMIT privacyPausedChanged();
}

void ScreenVideoRecorder::start(const CaptureRequest& request)
{
    if (m_state != State::idle)
        return;
    if (!canRecordWindow()) {
        diagnosticLog(QStringLiteral("recording: video needs an X11 session; the notes carry on without it"));
        return;
    }
    begin(request);
}

void ScreenVideoRecorder::begin(const CaptureRequest& request)
{
    auto fail = [this](const CaptureError& error) {
        diagnosticLog(QStringLiteral("recording: could not start: ") + error.description());
        reset(false);
    };
    const CaptureContent content = m_services.content();
    const auto filtered = CaptureSetup::contentFilter(request.source, content);
    if (const auto* error = std::get_if<CaptureError>(&filtered))
        return fail(*error);
    const auto& chosen = std::get<CaptureSetup::Filtered>(filtered);
    m_configuration = CaptureSetup::configuration(request, chosen.filter, chosen.size,
                                                  m_services.store.settings().microphoneUID);
    m_request = request;
    m_parts.clear();
    setPrivacyPaused(false);
    QString folderError;
    m_sessionDirectory = CaptureManifest::begin(request.title, request.meetingID, &folderError);
    if (!m_sessionDirectory)
        return fail(CaptureError::failed(folderError));
    if (const auto error = newPart())
        return fail(*error);
    if (const auto error = makeStream(chosen.filter.source, request.crop))
        return fail(*error);
    m_startedAt = QDateTime::currentDateTimeUtc();
    m_pausedTotal = 0;
    m_pausedAt.reset();
    m_currentSource = chosen.filter.source;
    m_currentCrop = request.crop;
    m_restarts = 0;
    setState(State::recording);
    startAudio(++m_generation);
}

std::optional<platform::ScreenStream::Source>
ScreenVideoRecorder::streamSource(const CaptureRequest::Source& source, const CaptureContent& content,
                                  CaptureError* error)
{
    const auto filtered = CaptureSetup::contentFilter(source, content);
    if (const auto* failed = std::get_if<CaptureError>(&filtered)) {
        *error = *failed;
        return std::nullopt;
    }
    const ContentFilter& filter = std::get<CaptureSetup::Filtered>(filtered).filter;
    if (const auto* window = std::get_if<CaptureRequest::Window>(&filter.source))
        return platform::ScreenStream::Source{window->window.id, window->window.bounds, 0};
    const quint32 id = std::get<CaptureRequest::Display>(filter.source).id;
    for (const auto& display : content.displays) {
        if (display.id == id)
            return platform::ScreenStream::Source{0, display.bounds, m_services.ownPid};
    }
    *error = CaptureError::noDisplay();
    return std::nullopt;
}

std::optional<CaptureError> ScreenVideoRecorder::makeStream(const CaptureRequest::Source& source,
                                                            const std::optional<QRectF>& crop)
{
    CaptureError error;
    const std::optional<platform::ScreenStream::Source> from = streamSource(source, m_services.content(), &error);
    if (!from)
        return error;
    std::unique_ptr<platform::ScreenStream> stream = m_services.makeStream();
    platform::ScreenStream* raw = stream.get();
    const std::shared_ptr<Sink> sink = m_sink;
    QPointer<ScreenVideoRecorder> self(this);
    const std::optional<QString> failed = stream->start(
        *from, crop ? std::optional<QRect>(crop->toAlignedRect()) : std::nullopt, m_configuration->framesPerSecond,
        [sink](const platform::ScreenImage& frame) {
            if (const auto writer = sink->current())
                writer->addFrame(frame);
        },
        [self, raw](const QString& stopped) {
            if (self)
                self->captureStopped(raw, stopped);
        });
    if (failed)
        return CaptureError::failed(*failed);
    m_stream = std::move(stream);
    return std::nullopt;
}

std::optional<CaptureError> ScreenVideoRecorder::newPart()
{
    if (m_writing)
        return std::nullopt;
    if (!canRecordWindow())
        return CaptureError::failed(QStringLiteral("video recording needs an X11 session"));
    const QString folder = m_sessionDirectory.value_or(QDir::tempPath());
    const QString path
        = QDir(folder).filePath(QStringLiteral("part-%1.mp4").arg(m_parts.size() + 1, 4, 10, QLatin1Char('0')));
    platform::VideoPartWriter::Settings settings;
    settings.path = path;
    settings.size = m_configuration->output;
    settings.framesPerSecond = m_configuration->framesPerSecond;
    settings.scalesToFit = m_configuration->scalesToFit;
    settings.audio = m_configuration->microphone || m_configuration->systemAudio;
    QString error;
    std::unique_ptr<platform::VideoPartWriter> writer = m_services.openPart(settings, &error);
    if (!writer)
        return CaptureError::failed(error);
    m_sink->set(std::move(writer));
    m_writing = true;
    m_parts.append(path);
    return std::nullopt;
}

void ScreenVideoRecorder::tryNewPart()
{
    if (const auto error = newPart())
        diagnosticLog(QStringLiteral("recording: new piece failed: ") + error->description());
}

QCoro::Task<> ScreenVideoRecorder::finishPart()
{
    if (m_changingParts || !m_writing)
        co_return;
    m_changingParts = true;
    std::shared_ptr<platform::VideoPartWriter> writer = m_sink->current();
    m_sink->set(nullptr);
    QCoro::Task<Confirmed> finishing = offMainThreadWithin<Confirmed>(
        m_services.confirmSeconds, Confirmed{}, [writer](std::stop_token) { return Confirmed{true, writer->finish()}; });
    const Confirmed confirmed = co_await std::move(finishing);
    if (!confirmed.done)
        diagnosticLog(QStringLiteral("recording: piece didn't confirm it finished; carrying on"));
    else if (confirmed.error)
        diagnosticLog(QStringLiteral("recording: piece failed: ") + *confirmed.error);
    m_writing = false;
    m_changingParts = false;
}

void ScreenVideoRecorder::stopStream()
{
    // The stream ends within one picture's read.
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
}

QCoro::Task<> ScreenVideoRecorder::pause()
{
    if (m_state != State::recording)
        co_return;
    setState(State::paused);
    m_pausedAt = QDateTime::currentDateTimeUtc();
    if (!m_privacyPaused)
        co_await finishPart();
}

QCoro::Task<> ScreenVideoRecorder::resume()
{
    if (m_state != State::paused || !m_stream)
        co_return;
    if (m_pausedAt)
        m_pausedTotal += double(m_pausedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    m_pausedAt.reset();
    setState(State::recording);
    if (!m_privacyPaused)
        tryNewPart();
}

QCoro::Task<> ScreenVideoRecorder::privacyPause()
{
    if (m_privacyPaused || (m_state != State::recording && m_state != State::paused))
        co_return;
    setPrivacyPaused(true);
    if (m_state == State::recording)
        co_await finishPart();
}

void ScreenVideoRecorder::privacyResume()
{
    if (!m_privacyPaused)
        return;
    setPrivacyPaused(false);
    if (m_state == State::recording && m_stream)
        tryNewPart();
}

double ScreenVideoRecorder::elapsed(const QDateTime& now) const
{
    if (!m_startedAt)
        return 0;
    double seconds = double(m_startedAt->msecsTo(now)) / 1000.0 - m_pausedTotal;
    if (m_pausedAt)
        seconds -= double(m_pausedAt->msecsTo(now)) / 1000.0;
    return std::max(0.0, seconds);
}

QCoro::Task<std::optional<Recording>> ScreenVideoRecorder::stop()
{
    if ((m_state != State::recording && m_state != State::paused) || !m_request || !m_startedAt)
        co_return std::nullopt;
    while (m_changingParts)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    if (m_state != State::recording && m_state != State::paused)
        co_return std::nullopt;
    double duration = elapsed(QDateTime::currentDateTimeUtc());
    setState(State::finishing);
    diagnosticLog(QStringLiteral("recording: stopping (%1 pieces)").arg(m_parts.size()));
    co_await finishPart();
    stopStream();
    stopAudio();
    diagnosticLog(QStringLiteral("recording: capture stopped, joining"));

    const QDateTime startedAt = *m_startedAt;
    const CaptureRequest request = *m_request;
    Recording recording;
    recording.id = QUuid::createUuid();
    const QString library = Recording::folderUrl(m_services.preferences);
    QDir().mkpath(library);
    QString fileName = Recording::mediaFileName(QStringLiteral("Meeting"), startedAt);
    if (QFileInfo::exists(QDir(library).filePath(fileName)))
        fileName = Recording::collisionName(fileName, recording.id);
    const QString destination = QDir(library).filePath(fileName);
    QCoro::Task<std::optional<CaptureError>> joining = VideoPartJoin::join(m_services.media, m_parts, destination);
    if (const std::optional<CaptureError> failed = co_await std::move(joining)) {
        diagnosticLog(QStringLiteral("recording: join failed: ") + failed->description());
        reset(true);
        co_return std::nullopt;
    }
    recording.kind = Recording::Kind::meeting;
    recording.title = request.title.value_or(QStringLiteral("Meeting ") + dateTimeText(startedAt));
    recording.date = startedAt;
    recording.fileName = fileName;
    recording.meetingID = request.meetingID;
    platform::MediaFiles* media = &m_services.media;
    QCoro::Task<std::optional<double>> measuring
        = offMainThread<std::optional<double>>(media->workers(),
                                             [media, destination] { return media->duration(destination); });
    if (const std::optional<double> length = co_await std::move(measuring); length && *length > 0)
        duration = *length;
    recording.duration = duration;
    if (hookFilled(bool(m_services.makeThumbnail), "meetings: the screen video", "make thumbnail")) {
        QCoro::Task<> picturing = m_services.makeThumbnail(recording);
        co_await std::move(picturing);
    }
    QList<Recording> recordings = m_services.store.recordings();
    recordings.prepend(recording);
    m_services.store.setRecordings(recordings);
    m_services.store.saveRecordings();
    diagnosticLog(QStringLiteral("recording: saved %1, %2s").arg(fileName).arg(qint64(duration)));
    reset(false);
    co_return recording;
}

QCoro::Task<> ScreenVideoRecorder::cancel()
{
    co_await finishPart();
    stopStream();
    stopAudio();
    reset(false);
}

void ScreenVideoRecorder::reset(bool keepFiles)
{
    ++m_generation;
    stopAudio();
    stopStream();
    if (const auto writer = m_sink->current()) {
        m_sink->set(nullptr);
        writer->finish();
    }
    if (!keepFiles) {
        for (const QString& part : std::as_const(m_parts))
            QFile::remove(part);
        if (m_sessionDirectory)
            QDir(*m_sessionDirectory).removeRecursively();
    }
    m_sessionDirectory.reset();
    m_configuration.reset();
    setPrivacyPaused(false);
    m_parts.clear();
    m_writing = false;
    m_request.reset();
    m_startedAt.reset();
    m_pausedAt.reset();
    m_pausedTotal = 0;
    setState(State::idle);
}

void ScreenVideoRecorder::captureStopped(platform::ScreenStream* stream, const QString& error)
{
    if ((m_state != State::recording && m_state != State::paused) || stream != m_stream.get())
        return;
    restart(error);
}

QCoro::Task<> ScreenVideoRecorder::stopDropped()
{
    QCoro::Task<std::optional<Recording>> stopping = stop();
    co_await std::move(stopping);
}

QCoro::Task<> ScreenVideoRecorder::restart(QString error)
{
    if (m_restarts >= maxRestarts || !m_currentSource || !m_configuration) {
        diagnosticLog(QStringLiteral("recording: capture stopped (") + error + QStringLiteral("); saving what was recorded"));
        co_await stopDropped();
        co_return;
    }
    ++m_restarts;
    diagnosticLog(QStringLiteral("recording: capture stopped (") + error + QStringLiteral("); restarting #")
                  + QString::number(m_restarts));
    co_await finishPart();
    if (m_state != State::recording && m_state != State::paused)
        co_return;  // stopped meanwhile
    stopStream();
    std::optional<CaptureError> failed = makeStream(*m_currentSource, m_currentCrop);
    if (!failed && m_state == State::recording && !m_privacyPaused)
        failed = newPart();
    if (failed) {
        diagnosticLog(QStringLiteral("recording: restart failed: ") + failed->description());
        co_await stopDropped();
        co_return;
    }
    diagnosticLog(QStringLiteral("recording: capture restarted (%1 pieces)").arg(m_parts.size()));
}

QCoro::Task<> ScreenVideoRecorder::switchSource(CaptureRequest::Source source, std::optional<QRectF> crop)
{
    if (!m_stream || !m_configuration)
        co_return;
    m_currentSource = source;
    m_currentCrop = crop;
    CaptureError error;
    const std::optional<platform::ScreenStream::Source> to = streamSource(source, m_services.content(), &error);
    if (!to) {
        diagnosticLog(QStringLiteral("switch source failed: ") + error.description());
        co_return;
    }
    if (const std::optional<QString> failed
        = m_stream->update(*to, crop ? std::optional<QRect>(crop->toAlignedRect()) : std::nullopt))
        diagnosticLog(QStringLiteral("switch source failed: ") + CaptureError::failed(*failed).description());
}

QCoro::Task<> ScreenVideoRecorder::startAudio(quint64 generation)
{
    const StreamConfiguration configuration = *m_configuration;
    const std::shared_ptr<Sink> sink = m_sink;
    if (configuration.systemAudio && hookFilled(bool(m_services.makeTap), "meetings: the screen video", "make tap")) {
        m_tap = m_services.makeTap();
        const auto failed = m_tap->start([sink](const QByteArray& samples, const platform::SystemAudioTap::Format& format) {
            if (const auto writer = sink->current())
                writer->addAudio(platform::VideoPartWriter::Input::system, samples, format.sampleRate, format.channels);
        });
        if (failed) {
            diagnosticLog(QStringLiteral("recording: the computer's sound is left out (") + failed->step
                          + QStringLiteral(")"));
            m_tap.reset();
        }
    }
    if (!configuration.microphone
        || !hookFilled(bool(m_services.makeMicrophone), "meetings: the screen video", "make microphone"))
        co_return;
    QPointer<ScreenVideoRecorder> self(this);
    // Kept here too: a stop may let go of it while it opens.
    const std::shared_ptr<MeetingMicrophone> microphone = m_services.makeMicrophone();
    m_microphone = microphone;
    try {
        QCoro::Task<AudioFormat> opening = microphone->open(configuration.microphoneID);
        const AudioFormat format = co_await std::move(opening);
        if (!self || self->m_generation != generation)
            co_return;
        const AudioFormat floats{format.sampleRate, format.channelCount, AudioFormat::SampleType::Float32, true};
        std::shared_ptr<AudioConverter> converter = AudioConverter::create(format, floats);
        if (!converter)
            throw std::runtime_error("the microphone's format cannot be read");
        QCoro::Task<void> starting = microphone->start([sink, converter](const AudioBuffer& buffer) {
            const auto writer = sink->current();
            if (!writer)
                return;
            if (const std::optional<AudioBuffer> converted = convert(buffer, *converter))
                writer->addAudio(platform::VideoPartWriter::Input::microphone, converted->planeBytes(0),
                                 converted->format().sampleRate, converted->format().channelCount);
        });
        co_await std::move(starting);
    } catch (const std::exception& error) {
        if (self && self->m_generation == generation) {
            diagnosticLog(QStringLiteral("recording: the microphone is left out (") + QString::fromUtf8(error.what())
                          + QStringLiteral(")"));
            self->m_microphone.reset();
        }
    }
}

void ScreenVideoRecorder::stopAudio()
{
    if (m_microphone)
        m_microphone->stop();
    m_microphone.reset();
    if (m_tap)
        m_tap->stop();
    m_tap.reset();
}

} // namespace vimsel
