/*
 * Runs the video of one meeting as a small state machine driven by a repeating timer. begin()
 * waits for the call's window, lookForWindow() starts the recorder on it, and from then on each
 * tick may run a check that switches between window and display or privacy-pauses. The work is
 * done in coroutines that can outlive the meeting or the object, so after a wait they test a
 * QPointer first and then whether the meeting id is still theirs. end() relies on this: it clears
 * the id before it waits for the recorder.
 */
#include "meetings/CallVideoDirector.h"

#include "kit/DateTimeText.h"
#include "kit/OutsideText.h"
#include "meetings/CaptureRequest.h"
#include "kit/Graphemes.h"
#include "platform/LogText.h"
#include "store/DiagnosticLog.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

#include <utility>

namespace vimsel {

namespace {

constexpr double tickSeconds = 1.5;

// A hint as the notes show it; none when there is none.
std::optional<QString> shownHint(const std::optional<QString>& hint)
{
    // An empty hint counts as none, so a note never has a gap where the name belongs. The cut to
    // 40 keeps a long name from filling the note.
    if (!hint || hint->isEmpty())
        return std::nullopt;
    return OutsideText::isolated(Graphemes::left(*hint, 40));
}

QString number(double value)
{
    // The shortest text that reads back as the same value, with ".0" added to whole numbers: 8
    // becomes "8.0", 0.5 stays "0.5". Text with an exponent is left alone.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString rectText(const std::optional<QRectF>& rect)
{
    if (!rect)
        return QStringLiteral("none");
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect->x()), number(rect->y()), number(rect->width()), number(rect->height()));
}

} // namespace

// The recorder and the clock are kept as references and must outlive the director.
CallVideoDirector::CallVideoDirector(const Services& services)
    : m_recorder(services.recorder)
    , m_finder(services.finder)
    , m_clock(services.clock)
{
}

CallVideoDirector::~CallVideoDirector() = default;

QString CallVideoDirector::sourceName(Source source)
{
    switch (source) {
    case Source::none:
        return QStringLiteral("none");
    case Source::waitingForWindow:
        return QStringLiteral("waitingForWindow");
    case Source::meetingWindow:
        return QStringLiteral("meetingWindow");
    case Source::sharedScreen:
        return QStringLiteral("sharedScreen");
    }
    return {};
}

void CallVideoDirector::setStatus(Source source, const std::optional<QString>& note)
{
    // Ticks set the same status over and over while waiting; only a real change reaches the
    // callback. Both fields are stored before the call, so the callback reads the new values from
    // source() and videoNote().
    if (source == m_source && note == m_note)
        return;
    m_source = source;
    m_note = note;
    if (onStatusChanged)
        onStatusChanged();
}

bool CallVideoDirector::capturing() const
{
    // A paused recording counts as well, so the source keeps following the call during a pause.
    const MeetingVideoRecorder::State state = m_recorder.state();
    return state == MeetingVideoRecorder::State::recording || state == MeetingVideoRecorder::State::paused;
}

void CallVideoDirector::begin(const QUuid& meetingID, const std::optional<QString>& title,
                              const std::optional<QString>& app)
{
    m_meetingID = meetingID;
    m_title = title;
    m_appHint = app;
    m_presenting = false;
    // An answer left from an earlier meeting would otherwise decide this one's first check.
    extensionPresenting.reset();
    const std::optional<QString> hint = shownHint(app);
    setStatus(Source::waitingForWindow, hint ? QStringLiteral("Looking for the ") + *hint + QStringLiteral(" window\u2026")
                                             : QStringLiteral("Looking for the meeting window\u2026"));
    // Needs the waiting status set above, or it returns at once. The task is not awaited: a QCoro
    // task starts right away and runs on by itself when dropped.
    lookForWindow();
    schedule();
}

void CallVideoDirector::schedule()
{
    QPointer<CallVideoDirector> self(this);
    // Each timer serves one tick, and tick() arms the next. Dropping m_timer, as end() does, stops
    // the rhythm.
    m_timer = m_clock.after(tickSeconds, [self] {
        if (self)
            self->tick();
    });
}

void CallVideoDirector::tick()
{
    // Armed before anything else, so none of the early returns below can end the checks.
    schedule();
    if (m_source == Source::waitingForWindow) {
        lookForWindow();
        return;
    }
    // A check that takes longer than a tick is not joined by a second one, and none starts while
    // the source is being switched.
    if (!m_target || !capturing() || m_applying || m_checking)
        return;
    check();
}

CaptureRequest CallVideoDirector::meetingRequest(const Target& target) const
{
    CaptureRequest request;
    request.source = CaptureRequest::Window{target.window};
    request.crop = target.crop;
    request.canvas = QSize(1920, 1080);
    request.rotateEvery = 300;
    request.microphone = true;
    request.systemAudio = true;
    // Only a missing title is replaced, by "Meeting " and the current date and time; an empty one
    // is used as it is.
    request.title = m_title ? *m_title : QStringLiteral("Meeting ") + dateTimeText(QDateTime::currentDateTime());
    request.meetingID = m_meetingID;
    request.maxDimension = 1920;
    request.framesPerSecond = 15;
    return request;
}

QCoro::Task<> CallVideoDirector::lookForWindow()
{
    if (!m_meetingID || m_recorder.state() != MeetingVideoRecorder::State::idle
        || m_source != Source::waitingForWindow)
        co_return;
    QPointer<CallVideoDirector> self(this);
    // Kept as a copy, because the member may be cleared or belong to the next meeting when the
    // search returns.
    const QUuid meeting = *m_meetingID;
    const std::optional<Target> found = co_await m_finder.findTarget(m_appHint);
    // Look-ups overlap: only the first to return while this meeting still
    // waits may start its capture.
    if (!self || m_meetingID != meeting || m_source != Source::waitingForWindow)
        co_return;
    // The source stays at waiting, so the next tick searches again.
    if (!found) {
        const std::optional<QString> hint = shownHint(m_appHint);
        setStatus(Source::waitingForWindow,
                  hint ? QStringLiteral("Video starts when the ") + *hint + QStringLiteral(" window appears")
                       : QStringLiteral("Video starts when the meeting window appears"));
        co_return;
    }
    m_target = found;
    // Leaving the waiting status is what turns away other look-ups still under way, so it comes
    // before the start.
    setStatus(Source::meetingWindow, std::nullopt);
    m_recorder.start(meetingRequest(*found));
    diagnosticLog(QStringLiteral("meeting video: ") + platform::LogText::escaped(found->app)
                  + QStringLiteral(" window, crop ") + rectText(found->crop));
}

// Wraps checkCapture() so that m_checking is cleared whichever of its returns is taken.
QCoro::Task<> CallVideoDirector::check()
{
    QPointer<CallVideoDirector> self(this);
    m_checking = true;
    co_await checkCapture();
    if (self)
        m_checking = false;
}

QCoro::Task<> CallVideoDirector::checkCapture()
{
    QPointer<CallVideoDirector> self(this);
    const std::optional<QUuid> meeting = m_meetingID;
    // Asked again after each wait. The pointer is tested first, as the members may be gone with
    // the object.
    const auto current = [this, self, meeting] {
        return self && m_meetingID == meeting && m_target && capturing() && !m_applying;
    };
    bool presentingNow = false;
    // When set, this answer takes precedence and the windows are not listed at all.
    if (extensionPresenting)
        presentingNow = *extensionPresenting;
    else
        presentingNow = co_await m_finder.someoneIsPresenting();
    if (!current())
        co_return;
    // Only a change switches the source. The tab's title is left to a later tick, when the switch
    // is over.
    if (presentingNow != m_presenting) {
        m_presenting = presentingNow;
        applyPresenting();
        co_return;
    }
    // Native call windows show their call whatever their title.
    if (!m_target->isBrowser || m_presenting)
        co_return;
    const std::optional<QString> title = co_await m_finder.windowTitle(m_target->window.id);
    if (!current() || m_presenting)
        co_return;
    // A title that could not be read counts as a hidden tab. A Meet window now titled "Inbox"
    // pauses the video, and the first check that finds "Meet - Standup" there resumes it.
    const bool tabShows = title
        && (m_target->app == QLatin1String("Google Meet") ? CallWindowFinder::isMeetTitle(*title)
                                                          : CallWindowFinder::isTeamsMeetingTitle(*title));
    if (tabShows) {
        if (m_recorder.privacyPaused()) {
            setStatus(m_source, std::nullopt);
            m_recorder.privacyResume();
        }
    } else if (!m_recorder.privacyPaused()) {
        setStatus(m_source, QStringLiteral("Video paused \u2013 ") + OutsideText::isolated(m_target->app)
                                  + QStringLiteral(" tab hidden"));
        m_recorder.privacyPause();
    }
}

QCoro::Task<> CallVideoDirector::applyPresenting()
{
    if (!m_target)
        co_return;
    QPointer<CallVideoDirector> self(this);
    const std::optional<QUuid> meeting = m_meetingID;
    // Target and direction are copied, since a new meeting may replace the members during the
    // switch.
    const Target target = *m_target;
    const bool presenting = m_presenting;
    m_applying = true;
    if (presenting) {
        // Lifted before the switch: while someone presents, checkCapture() returns before it looks
        // at the tab, so the pause would last as long as the presentation.
        if (m_recorder.privacyPaused())
            m_recorder.privacyResume();
        co_await m_recorder.switchSource(CaptureRequest::Display{target.displayID}, std::nullopt);
    } else {
        // The crop belongs to the window, so it is given again here, while the display is filmed
        // without one.
        co_await m_recorder.switchSource(CaptureRequest::Window{target.window}, target.crop);
    }
    if (!self)
        co_return;
    // Cleared even if the meeting has ended, or the next one would never be checked.
    m_applying = false;
    if (m_meetingID != meeting)
        co_return;
    const Source now = presenting ? Source::sharedScreen : Source::meetingWindow;
    setStatus(now, presenting ? std::optional<QString>(QStringLiteral("Recording your shared screen")) : std::nullopt);
    diagnosticLog(QStringLiteral("meeting video source: ") + sourceName(now));
}

void CallVideoDirector::pause()
{
    m_recorder.pause();
}

void CallVideoDirector::resume()
{
    m_recorder.resume();
}

QCoro::Task<> CallVideoDirector::stop()
{
    return end(true);
}

QCoro::Task<> CallVideoDirector::cancel()
{
    return end(false);
}

QCoro::Task<> CallVideoDirector::stopVideo()
{
    // Discards the recording, as cancel() does; only stop() keeps it.
    return cancel();
}

QCoro::Task<> CallVideoDirector::end(bool keep)
{
    m_timer.reset();
    // Look-ups and switches still in flight belong to a meeting that ended.
    m_meetingID.reset();
    QPointer<CallVideoDirector> self(this);
    // An idle recorder means no window was found yet, and there is nothing to end.
    if (m_recorder.state() != MeetingVideoRecorder::State::idle) {
        if (keep)
            co_await m_recorder.stop();
        else
            co_await m_recorder.cancel();
    }
    // A meeting begun meanwhile keeps what it set.
    if (self && !m_meetingID)
        reset();
}

void CallVideoDirector::reset()
{
    m_meetingID.reset();
    m_target.reset();
    m_presenting = false;
    extensionPresenting.reset();
    // Comes last, so the callback sees the other fields already cleared.
    setStatus(Source::none, std::nullopt);
}

} // namespace vimsel
