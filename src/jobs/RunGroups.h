#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>

class QProcess;

namespace vimsel {

// The process groups of agent runs, followed until they are empty: what a
// run leaves behind when its agent ends (a backgrounded child, say) gets
// SIGTERM, and SIGKILL once the grace time passed. A keeper process lists
// every group followed and ends them when Vimsel goes away, however it goes
// (its input ends). Main thread only.
class RunGroups : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultGraceMs = 5000;
    static constexpr int pollMs = 100;

    explicit RunGroups(QObject* parent = nullptr);
    ~RunGroups() override;

    void setGraceMs(int ms) { m_graceMs = ms; }
    // A run's agent leads `group`.
    void follow(qint64 group);
    // Ends the group: SIGTERM now, SIGKILL after the grace time while
    // anything is left. A group already ending keeps its first deadline.
    void end(qint64 group);
    // Ends every group and waits for them, `graceMs` at most before SIGKILL.
    void endAll(int graceMs);

    bool isFollowing(qint64 group) const { return m_groups.contains(group); }
    // Whether any process is left in the group.
    static bool hasMembers(qint64 group);

private:
    struct Group {
        bool ending = false;
        bool killed = false;
        QDeadlineTimer killAt;
    };

    void poll();
    void tellKeeper(char sign, qint64 group);
    void forget(qint64 group);

    QHash<qint64, Group> m_groups;
    QTimer m_poll;
    int m_graceMs = defaultGraceMs;
    std::unique_ptr<QProcess> m_keeper;
};

} // namespace vimsel
