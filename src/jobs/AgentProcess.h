#pragma once

#include "platform/ChildProcess.h"

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

namespace vimsel {

// One run of an agent or a local command through the launcher
// (platform::ChildProcess): standard input is written whole at once or
// message by message, standard output is read on the main loop in chunks,
// standard error goes nowhere. Everything the program starts ends with it,
// also what is left when it exits; a process object destroyed while its
// program runs ends the whole tree at once.
class AgentProcess : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 chunkBytes = 65536;

    explicit AgentProcess(QObject* parent = nullptr);

    // Before start(): the time stop() gives the tree before SIGKILL.
    void setStopGraceMs(int ms) { m_child.setStopGraceMs(ms); }
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingFolder);
    QString errorString() const { return m_child.errorString(); }
    // Writes the whole input and closes standard input.
    void writeInput(const QByteArray& bytes);
    // Writes one piece and keeps standard input open; false once the
    // program has ended or closed its end (never a SIGPIPE).
    bool write(const QByteArray& bytes) { return m_child.write(bytes); }
    // SIGTERM to the program and its group, SIGKILL to what is left of its
    // tree once the grace time passed.
    void stop() { m_child.stop(); }
    // Ends the program and everything that came from it at once, even what
    // left its group and session.
    void killTree() { m_child.kill(); }
    bool isRunning() const { return m_child.isRunning(); }
    // The process group of the run, which its reaper leads; 0 once ended.
    qint64 group() const { return m_child.processId(); }
    bool waitForFinished(int ms) { return m_child.waitForFinished(ms); }

Q_SIGNALS:
    // Standard output, in order, at most chunkBytes at a time.
    void output(const QByteArray& chunk);
    // The program closed its input before it was done with it.
    void inputClosed();
    // After the last output: the exit code, or the signal that ended it.
    void ended(int status);

private:
    void readOutput();

    platform::ChildProcess m_child;
};

} // namespace vimsel
