#include "meetings/LiveMeetingRecorder.h"

#include "meetings/LazySystemStream.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "meetings/SegmentStreamFactory.h"
#include "meetings/SpeakerMerge.h"
#include "speech/AudioBuffer.h"
#include "speech/AudioLevel.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"
#include "voice/api/SoundCues.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <cmath>

namespace vimsel {

namespace {

const QString you = QStringLiteral("You");
const QString others = QStringLiteral("Others");

// One side's segments at the stop: what its stream gives, or what was shown
// live for it when the stream failed.
QCoro::Task<QList<MeetingSegment>> finishSide(std::shared_ptr<MeetingTranscriptStream> stream, QString speaker,
                                              QList<MeetingSegment> live)
{
    QList<MeetingSegment> segments;
    if (!stream)
        co_return segments;
    try {
        QCoro::Task<QList<MeetingSegment>> finishing = stream->finish();
        segments = co_await std::move(finishing);
    } catch (const std::exception& error) {
        diagnosticLog(QStringLiteral("meeting: the ") + speaker + QStringLiteral(" side did not finish (")
                      + errorDescription(error) + QStringLiteral("); its live segments are kept"));
        live.removeIf([&speaker](const MeetingSegment& segment) { return segment.speaker != speaker; });
        segments = live;
    }
    if (const double lost = stream->lostSeconds(); lost > 0)
        diagnosticLog(QStringLiteral("meeting: the ") + speaker + QStringLiteral(" side lost ")
                      + QString::number(std::lround(lost)) + QStringLiteral(" s of audio while recognition fell behind"));
    co_return segments;
}

} // namespace

LiveMeetingRecorder::LiveMeetingRecorder(Services services, QObject* parent)
    : MeetingRecorder(parent)
    , m_services(std::move(services))
{
    for (int i = 0; i < levelCount; ++i)
        m_levels.append(0.0f);
    m_meterTimer.setInterval(meterIntervalMs);
    connect(&m_meterTimer, &QTimer::timeout, this, &LiveMeetingRecorder::tickLevels);
}

LiveMeetingRecorder::~LiveMeetingRecorder()
{
    if (m_mic)
        m_mic->stop();
    m_services.tap.stop();
}

QString LiveMeetingRecorder::tapErrorText(const platform::SystemAudioTap::Failure& failure)
{
    return QStringLiteral("Vimsel can't hear the others on the call. Check that a sound output is on in your sound "
                          "settings; your side is still noted. Details: ")
        + failure.step + QStringLiteral(", ") + QString::number(failure.status) + QLatin1Char('.');
}

QDateTime LiveMeetingRecorder::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

double LiveMeetingRecorder::elapsed(const QDateTime& at) const
{
    if (!m_startedAt)
        return 0;
    double seconds = double(m_startedAt->msecsTo(at)) / 1000.0 - m_pausedTotal;
    if (m_pausedAt)
        seconds -= double(m_pausedAt->msecsTo(at)) / 1000.0;
    return seconds;
}

void LiveMeetingRecorder::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void LiveMeetingRecorder::abandonStart(const std::optional<QString>& error)
{
    if (error)
        setError(error);
    if (m_mic)
        std::exchange(m_mic, nullptr)->stop();
    m_services.tap.stop();
    m_micStream.reset();
    m_lazySystem.reset();
    m_starting = false;
    Q_EMIT recordingChanged();
}

void LiveMeetingRecorder::addLiveSegment(const MeetingSegment& segment)
{
    m_live.append(segment);
    Q_EMIT liveSegmentsChanged();
    if (m_recording && !m_snapshotTimer)
        startSnapshots();
}

void LiveMeetingRecorder::startSnapshots()
{
    writeSnapshot();
    platform::Clock& clock = m_services.clock ? *m_services.clock : platform::Clock::system();
    m_snapshotTimer = clock.after(m_services.snapshotIntervalMs / 1000.0, [this] { startSnapshots(); });
}

QCoro::Task<> LiveMeetingRecorder::start(std::optional<QString> title, std::optional<bool> video)
{
    if (m_recording || m_starting)
        co_return;
    QPointer<LiveMeetingRecorder> self(this);
    m_starting = true;
    const int generation = ++m_generation;
    m_pendingTitle = title;
    captionLines.clear();
    setError(std::nullopt);
    m_live.clear();
    Q_EMIT liveSegmentsChanged();
    Q_EMIT recordingChanged();
    const Settings settings = m_services.store.settings();
    const auto current = [&self, generation] { return self && self->m_generation == generation; };

    // Segments reach the live list on the main thread.
    const QPointer<LiveMeetingRecorder> weak(this);
    auto onSegment = [weak](const MeetingSegment& segment) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, segment] {
                if (weak)
                    weak->addLiveSegment(segment);
            },
            Qt::QueuedConnection);
    };
    SegmentStreamFactory factory;
    QString failure;
    try {
        QCoro::Task<SegmentStreamFactory> making =
            m_services.makeStreams ? m_services.makeStreams(settings.localeID, onSegment)
                                   : makeSegmentStreamFactory(m_services.speech, settings.localeID, onSegment);
        factory = co_await std::move(making);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (!factory) {
        abandonStart(failure);
        co_return;
    }
    if (!current()) {
        abandonStart(std::nullopt);
        co_return;
    }

    m_mic = m_services.makeMicrophone();
    MeetingMicrophone* mic = m_mic.get();
    std::optional<AudioFormat> format;
    try {
        QCoro::Task<AudioFormat> opening = mic->open(settings.microphoneUID);
        format = co_await std::move(opening);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (!format || !current()) {
        abandonStart(format ? std::nullopt : std::optional<QString>(failure));
        co_return;
    }

    std::shared_ptr<MeetingTranscriptStream> micStream = factory(you);
    const std::shared_ptr<LevelMeter> meter = m_meter;
    bool started = false;
    try {
        MicrophoneInput::TapBlock tap = [micStream, meter](const AudioBuffer& buffer) {
            meter->setMicrophone(audioLevel(buffer));
            micStream->append(buffer);
        };
        QCoro::Task<void> starting = mic->start(std::move(tap));
        co_await std::move(starting);
        started = true;
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (!started || !current()) {
        abandonStart(started ? std::nullopt : std::optional<QString>(failure));
        co_return;
    }

    // The call's side: its stream is made when its first sound arrives.
    auto lazy = std::make_shared<LazySystemStream>([factory] { return factory(others); });
    const std::optional<platform::SystemAudioTap::Failure> tapFailure =
        m_services.tap.start([lazy, meter](const QByteArray& samples, const platform::SystemAudioTap::Format& played) {
            const AudioFormat layout{played.sampleRate, played.channels, AudioFormat::SampleType::Float32, true};
            const AudioBuffer buffer = AudioBuffer::fromInterleaved(layout, samples);
            meter->setSystem(audioLevel(buffer));
            lazy->append(buffer);
        });
    if (tapFailure)
        setError(tapErrorText(*tapFailure));
    else
        m_lazySystem = lazy;
    m_micStream = micStream;

    // The new meeting's id before anyone hears that it records.
    m_meetingID = QUuid::createUuid();
    m_startedAt = now();
    m_pausedTotal = 0;
    m_pausedAt.reset();
    m_paused = false;
    m_recording = true;
    Q_EMIT recordingChanged();
    if (hookFilled(bool(m_services.cues), "meetings: the recorder", "cues"))
        m_services.cues->play(SoundCues::Cue::meetingStart, 1.0);
    if (video.value_or(settings.meetingVideo) && director)
        director->begin(m_meetingID, m_pendingTitle, appHint);
    if (onStarted)
        onStarted();
    // Segments heard while it started.
    if (!m_live.isEmpty())
        startSnapshots();
    m_meterTimer.start();
    m_starting = false;
    Q_EMIT recordingChanged();
}

QCoro::Task<std::optional<Meeting>> LiveMeetingRecorder::stop()
{
    if (m_starting)
        ++m_generation;
    if (!m_recording || !m_startedAt)
        co_return std::nullopt;
    QPointer<LiveMeetingRecorder> self(this);
    const QDateTime ended = now();
    const double duration = elapsed(ended);

    // What the stopping recording owns, taken out first: a start made
    // while this stop waits is a recording of its own.
    const QUuid id = m_meetingID;
    const QDateTime startedAt = *m_startedAt;
    const std::optional<QString> title = m_pendingTitle;
    const QStringList names = attendees;
    const std::optional<QString> app = appHint;
    const QList<CaptionLine> captions = captionLines;
    const QList<MeetingSegment> live = m_live;
    std::shared_ptr<MeetingTranscriptStream> micStream = std::move(m_micStream);
    std::shared_ptr<LazySystemStream> lazySystem = std::move(m_lazySystem);

    m_recording = false;
    m_paused = false;
    m_pausedAt.reset();
    m_snapshotTimer.reset();
    m_meterTimer.stop();
    for (float& level : m_levels)
        level = 0.0f;
    if (m_mic)
        std::exchange(m_mic, nullptr)->stop();
    m_services.tap.stop();
    m_pendingTitle.reset();
    attendees.clear();
    captionLines.clear();
    m_startedAt.reset();
    appHint.reset();
    Q_EMIT levelsChanged();
    Q_EMIT recordingChanged();
    if (hookFilled(bool(m_services.cues), "meetings: the recorder", "cues"))
        m_services.cues->play(SoundCues::Cue::meetingStop, 1.0);

    // Both sides finish at once: the wait is the slower side's last chunk.
    QCoro::Task<QList<MeetingSegment>> finishingMine = finishSide(micStream, you, live);
    QCoro::Task<QList<MeetingSegment>> finishingOthers =
        finishSide(lazySystem ? std::shared_ptr<MeetingTranscriptStream>(lazySystem->take()) : nullptr, others, live);
    const QList<MeetingSegment> mine = co_await std::move(finishingMine);
    const QList<MeetingSegment> theirs = co_await std::move(finishingOthers);
    if (!self)
        co_return std::nullopt;

    const QList<MeetingSegment> named = SpeakerMerge::nameOthers(SpeakerMerge::merge(mine, theirs), captions, startedAt);
    Meeting meeting;
    meeting.id = id;
    meeting.date = startedAt;
    meeting.title = title.value_or(MeetingSnapshots::defaultTitle(startedAt));
    meeting.duration = duration;
    meeting.segments = named;
    if (!names.isEmpty())
        meeting.attendees = names;
    meeting.app = app;

    MeetingSnapshots& snapshots = m_services.snapshots;
    if (named.isEmpty()) {
        snapshots.remove();
    } else {
        Store& store = m_services.store;
        QList<Meeting> meetings = store.meetings();
        meetings.prepend(meeting);
        store.setMeetings(meetings);
        // The snapshot stays until the meeting it holds is on disk, and
        // stays for a recording started meanwhile. The save may land once
        // the recorder and its services are gone: it keeps only the path.
        store.saveMeetings([path = snapshots.path(), weak = QPointer<LiveMeetingRecorder>(this)](bool saved) {
            if (saved && !(weak && (weak->m_recording || weak->m_starting)))
                QFile::remove(path);
        });
    }
    if (director && director->isRecording()) {
        QCoro::Task<> filming = director->stop();
        co_await std::move(filming);
        if (!self)
            co_return meeting;
    }
    if (onFinished)
        onFinished(named.isEmpty() ? std::nullopt : std::optional<Meeting>(meeting));
    co_return meeting;
}

void LiveMeetingRecorder::pause()
{
    if (!m_recording || m_paused)
        return;
    m_paused = true;
    m_pausedAt = now();
    if (m_micStream)
        m_micStream->setMuted(true);
    if (m_lazySystem)
        m_lazySystem->setMuted(true);
    if (director && director->isRecording())
        director->pause();
    Q_EMIT recordingChanged();
}

void LiveMeetingRecorder::resume()
{
    if (!m_recording || !m_paused)
        return;
    if (m_pausedAt)
        m_pausedTotal += double(m_pausedAt->msecsTo(now())) / 1000.0;
    m_pausedAt.reset();
    m_paused = false;
    if (m_micStream)
        m_micStream->setMuted(false);
    if (m_lazySystem)
        m_lazySystem->setMuted(false);
    if (director && director->isRecording())
        director->resume();
    Q_EMIT recordingChanged();
}

void LiveMeetingRecorder::tickLevels()
{
    m_levels.removeFirst();
    m_levels.append(m_paused ? 0.0f : m_meter->loudest());
    Q_EMIT levelsChanged();
}

void LiveMeetingRecorder::writeSnapshot()
{
    if (!m_recording || !m_startedAt)
        return;
    m_services.snapshots.write({m_meetingID, *m_startedAt, m_pendingTitle, m_live});
}

} // namespace vimsel
