/*
 * Turns the recorder's state into the texts and button actions the recording views show. Getters
 * ask the recorder afresh on each read, so nothing here can go stale; what matters is telling QML
 * when to read again. Two signals do that: `changed` for state, errors and settings, and `ticked`
 * for texts that move with time. Controls pass straight to the recorder, and their effect comes
 * back through its signals.
 */
#include "meetingsui/MeetingRecorderModel.h"

#include "kit/OutsideText.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingTitles.h"
#include "store/Store.h"

namespace vimsel {

MeetingRecorderModel::MeetingRecorderModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    m_timeline.setInterval(1000);
    connect(&m_timeline, &QTimer::timeout, this, &MeetingRecorderModel::ticked);
    connect(&m_services.recorder, &MeetingRecorder::recordingChanged, this, &MeetingRecorderModel::follow);
    connect(&m_services.recorder, &MeetingRecorder::errorChanged, this, &MeetingRecorderModel::changed);
    connect(&m_services.store, &Store::settingsChanged, this, &MeetingRecorderModel::changed);
    // The recorder may already be running when this model is made, and no signal would then arrive
    // to start the timer.
    follow();
}

// Starts the timer only if it is idle, because starting a running QTimer restarts its interval and
// would put off the next tick.
void MeetingRecorderModel::follow()
{
    if (recording() && !m_timeline.isActive())
        m_timeline.start();
    else if (!recording())
        m_timeline.stop();
    Q_EMIT changed();
    // The title, detail and time texts are notified by this signal alone; without it they would
    // lag by up to a second, and stay stale after a stop, when the timer no longer fires.
    Q_EMIT ticked();
}

bool MeetingRecorderModel::recording() const
{
    return m_services.recorder.isRecording();
}

bool MeetingRecorderModel::paused() const
{
    return m_services.recorder.isPaused();
}

bool MeetingRecorderModel::starting() const
{
    return m_services.recorder.isStarting();
}

QString MeetingRecorderModel::error() const
{
    return m_services.recorder.error().value_or(QString());
}

QString MeetingRecorderModel::takeNotesTitle() const
{
    return starting() ? QStringLiteral("Starting…") : QStringLiteral("Take notes");
}

QString MeetingRecorderModel::hint() const
{
    // Without window recording the video setting makes no difference, so it is not consulted.
    if (!m_services.canRecordWindow())
        return QStringLiteral("Video needs an X11 session. Notes still work.");
    QString hint = QStringLiteral("Or say yes when Vimsel asks at the start of a call.");
    if (m_services.store.settings().meetingVideo)
        hint += QStringLiteral(" Video: the meeting window only.");
    return hint;
}

QString MeetingRecorderModel::title() const
{
    const MeetingRecorder& recorder = m_services.recorder;
    return OutsideText::isolated(
        MeetingTitles::liveMeetingTitle(recorder.pendingTitle(), recorder.appHint, recorder.startedAt()));
}

QString MeetingRecorderModel::status() const
{
    return paused() ? QStringLiteral("Paused") : QStringLiteral("Taking notes");
}

QString MeetingRecorderModel::detail() const
{
    // The pause line replaces the title, app and video parts altogether.
    if (paused())
        return QStringLiteral("Nothing is heard. Paused time is not counted.");
    const MeetingRecorder& recorder = m_services.recorder;
    QStringList parts{title()};
    // A missing or empty app name is left out, so the joined line has no doubled separator.
    if (recorder.appHint && !recorder.appHint->isEmpty())
        parts.append(*recorder.appHint);
    if (recorder.director && recorder.director->isRecording())
        parts.append(QStringLiteral("video of the ") + MeetingTitles::videoWindowName(recorder.appHint));
    return parts.join(QStringLiteral(" · "));
}

double MeetingRecorderModel::elapsed() const
{
    return m_services.recorder.elapsed(m_services.now());
}

QString MeetingRecorderModel::elapsedText() const
{
    return MeetingTitles::durationText(elapsed());
}

QString MeetingRecorderModel::accessibleText() const
{
    // The elapsed time belongs to the second branch only: a paused recording reads just "Paused".
    return paused() ? QStringLiteral("Paused") : QStringLiteral("Taking notes, ") + elapsedText();
}

QString MeetingRecorderModel::pauseTitle() const
{
    return paused() ? QStringLiteral("Resume") : QStringLiteral("Pause");
}

QString MeetingRecorderModel::liveRowText() const
{
    // Before the recorder has a start time, the present moment stands in for it.
    const QDateTime start = m_services.recorder.startedAt().value_or(m_services.now());
    return QStringLiteral("Today · %1 · %2 so far").arg(MeetingTitles::shortTime(start), elapsedText());
}

void MeetingRecorderModel::takeNotes()
{
    m_services.recorder.start(std::nullopt, std::nullopt);
}

void MeetingRecorderModel::togglePause()
{
    if (paused())
        m_services.recorder.resume();
    else
        m_services.recorder.pause();
}

void MeetingRecorderModel::stop()
{
    m_services.recorder.stop();
}

} // namespace vimsel
