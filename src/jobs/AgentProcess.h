#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace vimsel {

// One run of a child program, leading a process group of its own:
// standard input is written whole at once or message by message, standard
// output is read on the
// main loop in chunks, standard error goes nowhere. Ending the group is the
// run groups' (RunGroups); a process object destroyed while its program
// runs kills the group.
class AgentProcess : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 chunkBytes = 65536;

    explicit AgentProcess(QObject* parent = nullptr);
    ~AgentProcess() override;

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingFolder);
    // Writes the whole input and closes standard input.
    void writeInput(const QByteArray& bytes);
    // Writes one piece and keeps standard input open; false once the
    // program has ended or closed its end (never a SIGPIPE).
    bool write(const QByteArray& bytes);
    // Ends the whole process group at once.
    void killGroup();
    // Before start(): everything the program starts ends with it, also what
    // is left when it exits (ChildProcess::Descendants::kept).
    void keepDescendants() { m_keepsDescendants = true; }
    // Ends the program and everything that came from it (ProcessTree),
    // even what left its group and session.
    void killTree();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // The process group the program leads.
    qint64 group() const { return m_group; }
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

    QProcess m_process;
    qint64 m_group = 0;
    bool m_keepsDescendants = false;
};

} // namespace vimsel
