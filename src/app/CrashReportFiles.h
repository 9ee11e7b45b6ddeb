#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// The files behind crash detection: the "running" marker that every launch
// writes and every normal quit deletes, the crash reports the crash handler
// writes into the "crashes" folder, and the diagnostics log whose tail goes
// with a report.
class CrashReportFiles {
public:
    static constexpr qsizetype byteLimit = 524288; // 512 KiB
    static constexpr int logTailLines = 200;
    static constexpr int keptCrashReports = 20;

    // `supportFolder` is the data folder; crash reports are read from
    // `crashFolder` (by default its "crashes" folder).
    explicit CrashReportFiles(QString supportFolder, QString crashFolder = {});

    const QString& supportFolder() const { return m_support; }
    const QString& crashFolder() const { return m_crashes; }
    QString markerPath() const;
    QString logPath() const;

    // The launch time the marker holds: its ISO 8601 text, else its
    // modification date, else the distant past; none without a readable marker.
    std::optional<QDateTime> readMarker() const;
    // Writes the current time atomically; errors are ignored.
    void writeMarker(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    void removeMarker() const;

    // The newest crash report modified later than two seconds before
    // `since`: its name, a line break and its first 512 KiB.
    std::optional<QString> latestCrashText(const QDateTime& since) const;
    // Keeps the 20 newest crash reports of ours; other files stay.
    void pruneCrashReports() const;
    // The last 200 non-empty lines of the diagnostics log, reaching back
    // into the rotated "diagnostics.log.1" when the log is shorter.
    QString logTail() const;
    // The report sent to the account: the crash text, a header and the log
    // tail, at most 512 KiB of UTF-8, cut before a character that would not
    // fit whole.
    QString makeReport(const std::optional<QString>& crash) const;

    // Whether a file name belongs to a crash report of ours.
    static bool isCrashReportName(const QString& name);
    static QDateTime distantPast();

private:
    QString m_support;
    QString m_crashes;
};

} // namespace vimsel
