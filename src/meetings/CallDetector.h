#pragma once

#include "kit/BootClockTimer.h"
#include "meetings/CallScan.h"
#include "meetings/api/MeetingDetector.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace vimsel {

namespace platform {
class AudioDeviceService;
}

class CallCalendar;
class MeetingRecorder;
class Store;

// Notices calls: a scan of the conferencing apps and browsers decides
// whether the user is on a call, offers to take notes when one starts with
// the microphone in use (once a call, not after a "No"), and stops notes it
// started itself once the call has been gone for 20 s. The scan runs when
// the sound server says a recording stream came, went, paused or resumed,
// and every 4 s only while a call, an offer or notes are under way (or
// throughout where the sound server cannot be watched). A Google Meet tab's
// "joined" and "left" offer, start or stop notes too. Main thread; only the
// listing, the scan and the calendar reads run elsewhere.
class CallDetector final : public QObject, public MeetingDetector {
    Q_OBJECT

public:
    static constexpr int tickMs = 4000;
    static constexpr int promptLifeMs = 25'000;
    static constexpr qint64 quietAfterExpirySeconds = 900;
    static constexpr qint64 quietAfterNoSeconds = 1800;
    static constexpr qint64 callMemorySeconds = 60;
    static constexpr qint64 autoStopSeconds = 20;

    struct Services {
        Store& store;
        MeetingRecorder& meetings;
        CallCalendar& calendar;
        // The candidate apps (read from /proc); runs on a pool thread.
        std::function<QList<CallScan::App>()> runningCallApps = {};
        // The scan of those apps; runs on the same pool thread after.
        std::function<CallScan::Result(const QList<CallScan::App>&)> scan = {};
        // The time now; default the clock's.
        std::function<QDateTime()> now = {};
        int promptLifeMs = CallDetector::promptLifeMs;
        // Its notices of recording streams wake the scan; none: the 4 s
        // look runs throughout.
        platform::AudioDeviceService* audio = nullptr;
    };

    explicit CallDetector(Services services, QObject* parent = nullptr);
    ~CallDetector() override;

    void start() override;
    bool reportsCall() const override { return m_onCall; }
    void handleMeetTabEvent(const QString& event, const std::optional<QString>& title) override;
    std::optional<Prompt> prompt() const override { return m_prompt; }
    void acceptPrompt(bool video) override;
    void dismissPrompt() override;
    void startNotes(const QString& title) override;
    QCoro::Task<QList<CalendarEventBrief>> todaysEvents(int limit) const override;

    // One scan (a notice's or the timer's work); asked during a scan, it
    // runs once more after it.
    void tick();
    // Whether the 4 s look runs now.
    bool looking() const { return m_timer.isActive(); }
    // What a scan's result changes.
    void handle(const CallScan::Result& result);
    // Called after onCall changed.
    std::function<void()> onCallChanged;

private:
    void showPrompt(const QString& app, const QString& title);
    // The offer for a call, under the calendar's event when one is under way.
    QCoro::Task<> offerNotes(QString app, std::optional<QString> windowTitle);
    // Notes under `title` with the current event's attendees.
    QCoro::Task<> startWithAttendees(std::optional<QString> title);
    void setPrompt(std::optional<Prompt> prompt);
    void setOnCall(bool onCall);
    void startRecorder(std::optional<QString> title);
    QCoro::Task<> scanOffMainThread();
    QDateTime now() const;
    // The 4 s look while something is under way, or without notices.
    void followUp();

    Services m_services;
    QTimer m_timer;
    BootClockTimer m_expiry;
    std::optional<Prompt> m_prompt;
    std::optional<QDateTime> m_dismissedUntil;
    bool m_askedThisCall = false;
    std::optional<QDateTime> m_callEndedAt;
    bool m_autoStarted = false;
    std::optional<QDateTime> m_missingSince;
    bool m_onCall = false;
    bool m_scanning = false;
    bool m_scanAgain = false;
    int m_streamWatch = 0;
    // The calendar is being read for an offer, or for a start.
    bool m_offering = false;
    bool m_startPending = false;
    bool m_lastCallWasVisible = false;
    std::optional<QString> m_lastPromptApp;
    std::optional<QString> m_lastCallBundleID;
};

} // namespace vimsel
