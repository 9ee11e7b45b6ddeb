#pragma once

#include "kit/surface/NotchPresenter.h"
#include "meetings/api/MeetingCountdown.h"
#include "meetings/countdown/CountdownLook.h"
#include "voice/api/SoundCues.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class MeetingDetector;
class Store;
class UpcomingMeetings;

namespace platform {
class LocaleDateFormat;
class SessionState;
}

// The card under the notch before a calendar meeting: reads the day ahead
// of the calendar (off the main thread; a read asked while one is out does
// nothing) and sleeps until two minutes before the next meeting, reading
// again when the calendars or the settings change, a card closes or the
// system wakes, and every 20 s only while a call holds the card off. Shows
// one card per meeting and run, counts down every second and leaves 240 s
// after the start, or once the meeting started while the detector reports
// a call. Main thread.
class CalendarCountdown : public QObject, public MeetingCountdown {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool showing READ showing NOTIFY lookChanged)
    Q_PROPERTY(bool urgent READ urgent NOTIFY lookChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY lookChanged)
    Q_PROPERTY(QColor kindColor READ kindColor CONSTANT)
    Q_PROPERTY(QString timeRange READ timeRange NOTIFY lookChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY lookChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY lookChanged)
    Q_PROPERTY(QColor detailColor READ detailColor CONSTANT)
    Q_PROPERTY(bool showsCountdown READ showsCountdown NOTIFY lookChanged)
    Q_PROPERTY(QString countdown READ countdown NOTIFY lookChanged)
    Q_PROPERTY(QString countdownLabel READ countdownLabel NOTIFY lookChanged)
    Q_PROPERTY(QColor countdownColor READ countdownColor NOTIFY lookChanged)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY lookChanged)
    Q_PROPERTY(QColor barFill READ barFill NOTIFY lookChanged)
    Q_PROPERTY(QString notesKind READ notesKind NOTIFY lookChanged)
    Q_PROPERTY(bool showsJoin READ showsJoin NOTIFY lookChanged)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString notesHelp READ notesHelp CONSTANT)

public:
    struct Services {
        Store& store;
        UpcomingMeetings& calendar;
        platform::LocaleDateFormat& dates;
        NotchPresenter* notch = nullptr;
        SoundCues* cues = nullptr;
        std::function<void(int times)> traceRim;
        std::function<void(const QUrl&)> openUrl;
        // Wall-clock time; the system's when unset.
        std::function<QDateTime()> now;
        // Its wake from sleep has the calendar read again.
        platform::SessionState* session = nullptr;
    };

    static constexpr int pollMs = 20'000;
    // How far ahead a read looks; with no meeting in it, the next read is
    // this far off.
    static constexpr double lookAhead = 86'400;
    static constexpr int tickMs = 1'000;
    static constexpr double window = 120;
    static constexpr double exitAfterStart = 240;

    explicit CalendarCountdown(Services services, QObject* parent = nullptr);
    ~CalendarCountdown() override;

    static QUrl view();

    void start() override;
    void watch(std::function<MeetingDetector*()> detector) override;

    void refresh();
    void show(const UpcomingMeeting& meeting);
    void advance();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void join();
    Q_INVOKABLE void takeNotes();

    const std::optional<UpcomingMeeting>& meeting() const { return m_meeting; }
    const CountdownLook& look() const { return m_look; }
    bool showing() const { return m_meeting.has_value(); }
    bool urgent() const { return m_look.urgent; }
    QString kind() const { return m_look.kind; }
    QColor kindColor() const { return CountdownLook::cyan; }
    QString timeRange() const { return m_look.timeRange; }
    QString headline() const { return m_look.headline; }
    QString detail() const { return m_look.detail; }
    QColor detailColor() const { return CountdownLook::detailColor; }
    bool showsCountdown() const { return m_look.showsCountdown; }
    QString countdown() const { return m_look.countdown; }
    QString countdownLabel() const { return m_look.countdownLabel; }
    QColor countdownColor() const { return m_look.countdownColor; }
    double barFraction() const { return m_look.barFraction; }
    QColor barFill() const { return m_look.barFill; }
    Q_INVOKABLE static QColor barTrack(bool dark) { return CountdownLook::barTrack(dark); }
    QString notesKind() const { return m_look.notesKind; }
    bool showsJoin() const { return m_look.showsJoin; }
    static QString closeLabel() { return QStringLiteral("Close the countdown"); }
    static QString notesHelp() { return QStringLiteral("Start meeting notes"); }

Q_SIGNALS:
    void lookChanged();

private:
    QDateTime now() const;
    MeetingDetector* detector() const { return m_detector ? m_detector() : nullptr; }
    bool onCall() const;
    bool mayShow() const;
    QCoro::Task<> showNext();
    // The next read, in `ms`.
    void readAgainIn(qint64 ms);
    void updateLook();

    Services m_services;
    std::function<MeetingDetector*()> m_detector;
    std::optional<UpcomingMeeting> m_meeting;
    QDateTime m_now;
    CountdownLook m_look;
    QTimer m_next;
    QTimer m_tick;
    QSet<QString> m_handled;
    bool m_reading = false;
};

} // namespace vimsel
