#include "meetings/CallDetector.h"

#include "kit/OffMainThread.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingTitles.h"
#include "meetings/CallCalendar.h"
#include "platform/AudioDeviceService.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QPointer>

namespace vimsel {

namespace {

// A plain function, so that no lambda is built inside the caller's co_await
// (g++ 12 may destroy temporaries of a co_await expression twice).
QCoro::Task<CallScan::Result> runScan(std::function<QList<CallScan::App>()> list,
                                      std::function<CallScan::Result(const QList<CallScan::App>&)> scan)
{
    return offMainThread<CallScan::Result>([list, scan] {
        const QList<CallScan::App> apps = list ? list() : QList<CallScan::App>();
        return scan ? scan(apps) : CallScan::Result();
    });
}

// Waits for the recorder; the detector need not outlive it.
QCoro::Task<> startNotesOn(MeetingRecorder* meetings, std::optional<QString> title)
{
    QCoro::Task<> starting = meetings->start(title, std::nullopt);
    co_await std::move(starting);
}

QCoro::Task<> stopNotesOn(MeetingRecorder* meetings)
{
    QCoro::Task<std::optional<Meeting>> stopping = meetings->stop();
    co_await std::move(stopping);
}

} // namespace

CallDetector::CallDetector(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &CallDetector::tick);
    connect(&m_expiry, &BootClockTimer::timeout, this, [this] {
        setPrompt(std::nullopt);
        m_dismissedUntil = now().addSecs(quietAfterExpirySeconds);
    });
}

QDateTime CallDetector::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

CallDetector::~CallDetector()
{
    if (m_streamWatch)
        m_services.audio->removeWatch(m_streamWatch);
}

void CallDetector::start()
{
    if (m_services.audio && !m_streamWatch)
        m_streamWatch = m_services.audio->addWatch(platform::AudioDeviceService::Watched::CaptureStreams,
                                                   [this] { tick(); });
    // A call already under way is found at once.
    tick();
    followUp();
}

void CallDetector::followUp()
{
    const MeetingRecorder& meetings = m_services.meetings;
    const bool underWay = m_onCall || m_prompt || m_missingSince || m_offering || m_startPending
                          || meetings.isRecording() || meetings.isStarting();
    if (!m_streamWatch || underWay) {
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void CallDetector::tick()
{
    if (m_scanning) {
        m_scanAgain = true;
        return;
    }
    m_scanning = true;
    m_scanAgain = false;
    scanOffMainThread();
}

QCoro::Task<> CallDetector::scanOffMainThread()
{
    QPointer<CallDetector> self(this);
    QCoro::Task<CallScan::Result> scanning = runScan(m_services.runningCallApps, m_services.scan);
    const CallScan::Result result = co_await std::move(scanning);
    if (!self)
        co_return;
    m_scanning = false;
    handle(result);
    followUp();
    if (m_scanAgain)
        tick();
}

void CallDetector::setOnCall(bool onCall)
{
    if (m_onCall == onCall)
        return;
    m_onCall = onCall;
    if (onCallChanged)
        onCallChanged();
}

void CallDetector::setPrompt(std::optional<Prompt> prompt)
{
    m_prompt = std::move(prompt);
    promptPublished();
}

void CallDetector::handle(const CallScan::Result& result)
{
    MeetingRecorder& meetings = m_services.meetings;
    const bool recording = meetings.isRecording();
    if (result.call) {
        m_lastCallBundleID = result.call->bundleID;
    } else if (m_lastCallBundleID && result.incomplete.contains(*m_lastCallBundleID)) {
        // The call's windows were not all readable: decide nothing now.
        if (recording)
            setOnCall(true);
        return;
    } else {
        m_lastCallBundleID.reset();
    }

    const std::optional<CallScan::Call>& call = result.call;
    setOnCall(recording || (call && (call->windowVisible || call->micInUse)));
    const QDateTime at = now();
    if (m_onCall) {
        m_callEndedAt.reset();
    } else {
        if (!m_callEndedAt)
            m_callEndedAt = at;
        if (m_callEndedAt->secsTo(at) > callMemorySeconds)
            m_askedThisCall = false;
    }

    const Settings& settings = m_services.store.settings();
    if (!settings.autoDetectMeetings)
        return;
    if (recording) {
        if (m_autoStarted && settings.autoStopMeetings && !call && m_lastCallWasVisible) {
            if (!m_missingSince)
                m_missingSince = at;
            if (m_missingSince->secsTo(at) > autoStopSeconds) {
                m_missingSince.reset();
                m_autoStarted = false;
                stopNotesOn(&meetings);
            }
        } else {
            m_missingSince.reset();
        }
        return;
    }
    if (isBusy && isBusy())
        return;
    if (!meetings.isStarting())
        m_autoStarted = false;
    if (m_prompt || m_offering || m_startPending || m_askedThisCall || meetings.isStarting() || !call
        || !call->micInUse)
        return;
    if (m_dismissedUntil && at < *m_dismissedUntil)
        return;
    m_lastCallWasVisible = call->windowVisible;
    offerNotes(call->app, call->title);
}

QCoro::Task<> CallDetector::offerNotes(QString app, std::optional<QString> windowTitle)
{
    const QPointer<CallDetector> self(this);
    m_offering = true;
    QCoro::Task<std::optional<platform::Calendar::Event>> reading = m_services.calendar.currentEvent();
    const std::optional<platform::Calendar::Event> event = co_await std::move(reading);
    if (!self)
        co_return;
    m_offering = false;
    // What changed while the calendar was read.
    MeetingRecorder& meetings = m_services.meetings;
    if (m_prompt || m_askedThisCall || m_startPending || meetings.isRecording() || meetings.isStarting())
        co_return;
    QString title;
    if (event && event->title && !event->title->isEmpty())
        title = *event->title;
    else
        title = MeetingTitles::callTitle(windowTitle, app, QDateTime::currentDateTime());
    showPrompt(app, title);
}

QCoro::Task<> CallDetector::startWithAttendees(std::optional<QString> title)
{
    const QPointer<CallDetector> self(this);
    m_startPending = true;
    QCoro::Task<QStringList> reading = m_services.calendar.currentAttendees();
    const QStringList names = co_await std::move(reading);
    if (!self)
        co_return;
    m_startPending = false;
    MeetingRecorder& meetings = m_services.meetings;
    if (meetings.isRecording() || meetings.isStarting())
        co_return;
    meetings.attendees = names;
    m_autoStarted = true;
    startNotesOn(&meetings, title);
}

void CallDetector::showPrompt(const QString& app, const QString& title)
{
    m_askedThisCall = true;
    diagnosticLog(QStringLiteral("meeting prompt: ") + app);
    m_lastPromptApp = app;
    m_expiry.start(std::chrono::milliseconds(m_services.promptLifeMs));
    setPrompt(Prompt{app, title});
}

void CallDetector::acceptPrompt(bool video)
{
    MeetingRecorder& meetings = m_services.meetings;
    const std::optional<QString> title = m_prompt ? std::optional(m_prompt->title) : std::nullopt;
    meetings.appHint = m_prompt ? std::optional(m_prompt->app) : m_lastPromptApp;
    setPrompt(std::nullopt);
    Settings settings = m_services.store.settings();
    settings.meetingVideo = video;
    m_services.store.setSettings(settings);
    startWithAttendees(title);
}

void CallDetector::dismissPrompt()
{
    m_expiry.stop();
    m_dismissedUntil = now().addSecs(quietAfterNoSeconds);
    setPrompt(std::nullopt);
}

void CallDetector::startNotes(const QString& title)
{
    MeetingRecorder& meetings = m_services.meetings;
    if (meetings.isRecording() || meetings.isStarting() || m_startPending)
        return;
    setPrompt(std::nullopt);
    startWithAttendees(title);
}

void CallDetector::handleMeetTabEvent(const QString& event, const std::optional<QString>& title)
{
    MeetingRecorder& meetings = m_services.meetings;
    const Settings& settings = m_services.store.settings();
    if (event == QStringLiteral("joined")) {
        if (meetings.isRecording() || meetings.isStarting() || !settings.autoDetectMeetings)
            return;
        const QString meet = QStringLiteral("Google Meet");
        meetings.appHint = meet;
        const QString name = MeetingTitles::callTitle(title, meet, QDateTime::currentDateTime());
        if (!settings.autoRecordFromExtension) {
            showPrompt(meet, name);
            return;
        }
        m_autoStarted = true;
        startNotesOn(&meetings, name);
    } else if (event == QStringLiteral("left")) {
        if (m_prompt)
            setPrompt(std::nullopt);
        if ((meetings.isRecording() || meetings.isStarting()) && m_autoStarted && settings.autoStopMeetings)
            stopNotesOn(&meetings);
    }
}

QCoro::Task<QList<CalendarEventBrief>> CallDetector::todaysEvents(int limit) const
{
    return m_services.calendar.todaysEvents(limit);
}

} // namespace vimsel
