#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include <csignal>

namespace vimsel {

// One run of the agent program, in a process group of its own: standard
// input is written once and closed, standard output is read on the main
// loop in chunks, standard error goes nowhere. stop() ends the whole group,
// with SIGTERM and, when anything is left after the grace time, SIGKILL.
class AgentProcess : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultStopGraceMs = 5000;
    static constexpr qint64 chunkBytes = 65536;

    explicit AgentProcess(QObject* parent = nullptr);
    ~AgentProcess() override;

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingFolder);
    // Writes the whole input and closes standard input.
    void writeInput(const QByteArray& bytes);
    void stop(int graceMs = defaultStopGraceMs);
    void terminateGroup() const { signalGroup(SIGTERM); }
    void killGroup() const { signalGroup(SIGKILL); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processID() const { return m_group; }
    QProcess& process() { return m_process; }

    // The exit code, or the signal number of a process killed by a signal
    // (never 0).
    static int exitStatus(int exitCode, QProcess::ExitStatus status);

Q_SIGNALS:
    // Standard output, in order, at most chunkBytes at a time.
    void output(const QByteArray& chunk);
    // After the last output.
    void ended(int status);

private:
    void readOutput();
    void signalGroup(int signal) const;

    QProcess m_process;
    QTimer m_kill;
    qint64 m_group = 0;
};

} // namespace vimsel
