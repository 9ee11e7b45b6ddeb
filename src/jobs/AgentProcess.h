#pragma once

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

namespace vimsel {

// One run of the agent program, in a process group of its own: standard
// input and output are pipes, standard error goes nowhere. stop() ends the
// whole group, with SIGTERM and, when anything is left after the grace time,
// SIGKILL.
class AgentProcess : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultStopGraceMs = 5000;

    explicit AgentProcess(QObject* parent = nullptr);
    ~AgentProcess() override;

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingFolder);
    void stop(int graceMs = defaultStopGraceMs);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processID() const { return m_group; }
    QProcess& process() { return m_process; }

Q_SIGNALS:
    void ended(int exitCode, QProcess::ExitStatus status);

private:
    void signalGroup(int signal) const;

    QProcess m_process;
    QTimer m_kill;
    qint64 m_group = 0;
};

} // namespace vimsel
