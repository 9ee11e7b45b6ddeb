#pragma once

#include "platform/Clock.h"
#include "results/DaySuggestionContext.h"
#include "results/DaySuggestionState.h"
#include "results/api/DaySuggestions.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class CloudService;
class Preferences;
class Store;

namespace platform {
class SessionState;
}

// Day suggestions: a few check slots a day, each used at most once and only
// while the user is at the computer, ask the AI for up to three jobs worth
// doing now; the user's decisions keep a suggestion away for the day, or
// for 14 days. Main thread.
class DaySuggestionsService final : public QObject, public DaySuggestions {
    Q_OBJECT

public:
    static constexpr const char* stateKey = "vimsel.day-suggestions.state.v1";
    static constexpr double checkSeconds = 600;
    static constexpr double wakeDelaySeconds = 20;
    static constexpr double idleLimitSeconds = 120;

    struct Slot {
        enum class Kind { regular, morning };
        QString name;
        int minuteOfDay = 0;
        Kind kind = Kind::regular;
        bool operator==(const Slot&) const = default;
    };

    struct Services {
        Preferences* preferences = nullptr;
        // The settings, the recorded meetings and the dictation history.
        Store* store = nullptr;
        CloudService* cloud = nullptr;
        platform::Clock* clock = nullptr;
        platform::SessionState* session = nullptr;
        // The wall clock.
        std::function<QDateTime()> now;
        // The agent program's path, or none.
        std::function<std::optional<QString>()> findAgent;
        // Starts a background job; false when none started.
        std::function<bool(const QString& title, const QString& brief)> startJob;
        std::function<QList<Job>()> jobs;
        // The calendar's events in the next `within` seconds; empty until
        // the calendar is read.
        std::function<QCoro::Task<QList<UpcomingEvent>>(double within)> upcomingMeetings;
        // Spoken and shown output is held back (a call, Focus).
        std::function<bool()> stayQuiet;
        DaySuggestionContext::Formats formats = DaySuggestionContext::Formats::local();
    };

    explicit DaySuggestionsService(Services services, QObject* parent = nullptr);
    ~DaySuggestionsService() override;

    static QList<Slot> slots(const QString& cadence, bool morningPaper);
    static QString slotKey(const QString& slot, const QDateTime& day);

    // DaySuggestions
    void start() override;
    QCoro::Task<QList<DaySuggestion>> sweep(bool force) override;

    const Services& services() const { return m_services; }
    const QList<DaySuggestion>& current() const { return m_current; }
    const DaySuggestionState& state() const { return m_state; }
    bool isSweeping() const { return m_sweeping; }

    // Runs it as a background job; false when nothing started.
    bool accept(const DaySuggestion& suggestion);
    // "Not now" (never false) or a refusal for good.
    void decline(const DaySuggestion& suggestion, bool never);
    // The morning paper's brief, for now.
    QCoro::Task<QString> morningPaperBrief() const;
    // Signed in, with the agent program found.
    bool canRunJobs() const;

Q_SIGNALS:
    void currentChanged();

private:
    QDateTime now() const;
    void save(const QDateTime& now);
    void record(const DaySuggestion& suggestion, bool accepted, bool never);
    void removeCurrent(const QUuid& id);
    void schedule();
    void sweepIfIdle();
    // Whether the user is at the computer and may be offered ideas.
    bool present() const;
    QCoro::Task<QList<UpcomingEvent>> events(double within) const;

    Services m_services;
    QList<DaySuggestion> m_current;
    std::unique_ptr<platform::Clock::Timer> m_timer;
    std::unique_ptr<platform::Clock::Timer> m_wakeTimer;
    bool m_observing = false;
    bool m_awake = true;
    bool m_sweeping = false;
    DaySuggestionState m_state;
};

} // namespace vimsel
