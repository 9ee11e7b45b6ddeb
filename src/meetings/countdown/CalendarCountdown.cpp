#include "meetings/countdown/CalendarCountdown.h"

#include "kit/OutsideText.h"
#include "meetings/api/MeetingDetector.h"
#include "meetings/api/UpcomingMeetings.h"
#include "platform/SessionState.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QPointer>

#include <algorithm>

namespace vimsel {

CalendarCountdown::CalendarCountdown(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_now = now();
    // Hours ahead, a coarse timer would be minutes late.
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(tickMs);
    connect(&m_next, &QTimer::timeout, this, &CalendarCountdown::refresh);
    connect(&m_tick, &QTimer::timeout, this, &CalendarCountdown::advance);
}

CalendarCountdown::~CalendarCountdown()
{
    if (hookFilled(bool(m_services.notch), "meetings: the countdown", "notch"))
        m_services.notch->dismiss(this);
}

QUrl CalendarCountdown::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Meetings/countdown/qml/CountdownCard.qml"));
}

QDateTime CalendarCountdown::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

bool CalendarCountdown::onCall() const
{
    MeetingDetector* live = detector();
    return live && live->reportsCall();
}

void CalendarCountdown::start()
{
    m_services.calendar.watchChanges(this, [this] { refresh(); });
    connect(&m_services.store, &Store::settingsChanged, this, &CalendarCountdown::refresh);
    // The timer's clock stood still while the system slept.
    if (hookFilled(bool(m_services.session), "meetings: the countdown", "session"))
        connect(m_services.session, &platform::SessionState::systemWoke, this, &CalendarCountdown::refresh);
    refresh();
}

void CalendarCountdown::watch(std::function<MeetingDetector*()> detector)
{
    m_detector = std::move(detector);
}

bool CalendarCountdown::mayShow() const
{
    return m_services.store.settings().meetingCountdown && !m_meeting && !onCall();
}

void CalendarCountdown::refresh()
{
    if (mayShow() && !m_reading)
        showNext();
    else if (!m_meeting && onCall())
        readAgainIn(pollMs);
}

void CalendarCountdown::readAgainIn(qint64 ms)
{
    m_next.start(int(std::clamp<qint64>(ms, 0, qint64(lookAhead * 1000))));
}

QCoro::Task<> CalendarCountdown::showNext()
{
    const QPointer<CalendarCountdown> self(this);
    m_reading = true;
    QCoro::Task<QList<UpcomingMeeting>> reading = m_services.calendar.upcomingMeetings(lookAhead);
    const QList<UpcomingMeeting> meetings = co_await std::move(reading);
    if (!self)
        co_return;
    m_reading = false;
    if (!mayShow()) {
        refresh();
        co_return;
    }
    const QDateTime at = now();
    for (const UpcomingMeeting& meeting : meetings) {
        if (m_handled.contains(meeting.id) || meeting.start <= at.addSecs(-60))
            continue;
        const qint64 untilCard = at.msecsTo(meeting.start) - qint64(window * 1000);
        if (untilCard > 0) {
            readAgainIn(untilCard);
            co_return;
        }
        m_handled.insert(meeting.id);
        show(meeting);
        co_return;
    }
    readAgainIn(qint64(lookAhead * 1000));
}

void CalendarCountdown::show(const UpcomingMeeting& meeting)
{
    m_meeting = meeting;
    m_now = now();
    updateLook();
    if (hookFilled(bool(m_services.notch), "meetings: the countdown", "notch"))
        m_services.notch->present(this, view(), NotchStack::Slot::Countdown, OutsideText::isolated(meeting.title), nullptr);
    if (hookFilled(bool(m_services.cues), "meetings: the countdown", "cues"))
        m_services.cues->play(SoundCues::Cue::notice, 1.0);
    if (hookFilled(bool(m_services.traceRim), "meetings: the countdown", "trace rim"))
        m_services.traceRim(2);
    m_tick.start();
    diagnosticLog(QStringLiteral("countdown: shown") + (meeting.joinUrl ? QStringLiteral(" with a join link") : QString()));
}

void CalendarCountdown::advance()
{
    if (!m_meeting)
        return;
    m_now = now();
    updateLook();
    const double since = double(m_meeting->start.msecsTo(m_now)) / 1000.0;
    if (since > exitAfterStart || (since > 0 && onCall()))
        hide();
}

void CalendarCountdown::hide()
{
    m_tick.stop();
    m_meeting.reset();
    if (hookFilled(bool(m_services.notch), "meetings: the countdown", "notch"))
        m_services.notch->dismiss(this);
    Q_EMIT lookChanged();
    // Another meeting may be near.
    refresh();
}

void CalendarCountdown::join()
{
    if (m_meeting && m_meeting->joinUrl && hookFilled(bool(m_services.openUrl), "meetings: the countdown", "open url"))
        m_services.openUrl(*m_meeting->joinUrl);
    hide();
}

void CalendarCountdown::takeNotes()
{
    if (MeetingDetector* live = detector(); m_meeting && live)
        live->startNotes(m_meeting->title);
    hide();
}

void CalendarCountdown::updateLook()
{
    if (m_meeting)
        m_look = CountdownLook::of(*m_meeting, m_now, m_services.store.settings().useCalendar, m_services.dates);
    Q_EMIT lookChanged();
}

} // namespace vimsel
