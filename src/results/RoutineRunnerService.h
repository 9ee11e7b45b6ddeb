#pragma once

#include "platform/Clock.h"
#include "results/api/RoutineRunner.h"
#include "store/Connector.h"
#include "store/Routine.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vimsel {

class AssistantController;
class CloudService;
class Store;

namespace platform {
class DesktopNotifications;
class SessionState;
}

// Fires the user's routines: at the time the next enabled, unpaused
// routine falls due (and 20 s after a system wake; the routines' changes
// count it again, and it looks again an hour on at the latest) each routine
// due today starts, at most once a day and within 6 hours of its time;
// without a routine due in the week ahead nothing waits. An answer routine asks the AI and the
// assistant shows and speaks the answer (also posted as a notification
// while the user is away); an agent routine hands its prompt to the
// assistant's agent. Main thread.
class RoutineRunnerService final : public QObject, public RoutineRunner {
    Q_OBJECT

public:
    // The longest wait for a routine's time: a wall clock set anew is
    // caught within it.
    static constexpr double longestWaitSeconds = 3600;
    static constexpr double wakeDelaySeconds = 20;
    static constexpr int screenshotPixels = 1568;
    static constexpr int maxTokens = 3000;
    static constexpr qsizetype notificationCharacters = 240;
    static constexpr qsizetype agentResultCharacters = 600;

    // A picture of the screen (JPEG), or why none could be taken.
    using Screenshot = std::variant<QByteArray, QString>;

    struct Services {
        CloudService* cloud = nullptr;
        platform::Clock* clock = nullptr;
        platform::SessionState* session = nullptr;
        platform::DesktopNotifications* notifications = nullptr;
        // The wall clock.
        std::function<QDateTime()> now;
        // The screen, its longest side at most `maxPixels`.
        std::function<QCoro::Task<Screenshot>(int maxPixels)> capture;
        // Renews the connectors' sign-ins; empty until connectors are built.
        std::function<QCoro::Task<>(QList<Connector>)> refreshSignIns;
        // The user's memory for prompts, when there is any.
        std::function<std::optional<QString>()> promptSections;
        // The complete date with a short time.
        std::function<QString(const QDateTime&)> fullDate;
    };

    RoutineRunnerService(Store& store, AssistantController& assistant, Services services, QObject* parent = nullptr);
    ~RoutineRunnerService() override;

    // RoutineRunner
    void start() override;

    const Services& services() const { return m_services; }
    void tick();
    // The one-line outcome of an agent run.
    static QString agentResultText(bool finished, const QString& message);
    static QString systemText(const QString& name, const QString& date, const std::optional<QString>& memory);
    // False while the screens sleep or the session is locked.
    bool userCanSeeScreen() const;
    const QSet<QUuid>& running() const { return m_running; }

private:
    void askForNotifications();
    void run(const Routine& routine, const QDateTime& now);
    void runAgent(const Routine& routine);
    QCoro::Task<> answer(Routine routine, QDateTime now);
    // Changes the stored routine with `id`, when it still exists.
    void update(const QUuid& id, const std::function<void(Routine&)>& change);
    void recordFailure(const Routine& routine, const QString& description);
    void schedule();

    Store& m_store;
    AssistantController& m_assistant;
    Services m_services;
    std::unique_ptr<platform::Clock::Timer> m_timer;
    std::unique_ptr<platform::Clock::Timer> m_wakeTimer;
    QSet<QUuid> m_running;
    bool m_askedForNotifications = false;
    bool m_observing = false;
    bool m_observingWake = false;
};

} // namespace vimsel
