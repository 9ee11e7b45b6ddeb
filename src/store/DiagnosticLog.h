#pragma once

#include <QString>

#include <memory>

namespace vimsel {

class SerialQueue;

// Appends one time-stamped line per call to a plain text file, off the
// caller's thread. Failures are swallowed. The file is rotated once it
// passes `maxBytes`: the old content moves to "<file>.1". Only a regular
// file is appended to (mode 0600): a link, FIFO or folder at the path is
// never followed or waited on, and the lines are dropped.
class DiagnosticLog {
public:
    static constexpr qint64 defaultMaxBytes = 4 * 1024 * 1024;

    explicit DiagnosticLog(QString filePath, qint64 maxBytes = defaultMaxBytes);
    ~DiagnosticLog();

    const QString& filePath() const { return m_path; }

    void write(const QString& message);
    // Blocks until every line written before the call is on disk.
    void flush();

    // The time stamp of a line: UTC, whole seconds, "2025-03-14T09:26:53Z".
    static QString timeStamp();

    // The process-wide log in the data folder, created on first use.
    static DiagnosticLog& shared();

private:
    void append(const QByteArray& line);

    QString m_path;
    qint64 m_maxBytes;
    std::unique_ptr<SerialQueue> m_queue;
};

// The one logging call of the system: "<time> <message>\n" in diagnostics.log.
void diagnosticLog(const QString& message);

// Whether a hook a card or panel was built with is filled: when not, logs
// that `owner` has no `hook` hook, so that a step the user took and that
// does nothing is named. Answers `filled`.
bool hookFilled(bool filled, const char* owner, const char* hook);

} // namespace vimsel
