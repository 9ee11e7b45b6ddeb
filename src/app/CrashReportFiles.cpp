/*
 * Keeps the evidence of an unclean quit on disk and builds the report text from it. At launch the
 * old marker has to be read before a new one is written, because both use the same path; the time
 * read then tells latestCrashText() which reports are recent enough. makeReport() joins that text
 * with the tail of the log. The object holds just two folder paths, so each call looks at the disk
 * afresh.
 */
#include "app/CrashReportFiles.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vimsel {

namespace {

QString lenientUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes); // invalid sequences become U+FFFD
}

// Reads at most `limit` bytes of a regular file that is not a link.
std::optional<QByteArray> readCapped(const QString& path, qsizetype limit)
{
    // isFile() is also true for a link to a file, so links need their own test. Testing for a
    // regular file before opening keeps a named pipe from blocking the read.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // read() returns an empty array both for an empty file and after an error, so only error()
    // tells the two apart.
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

// The default folder is built from m_support because the parameter has been moved from by then.
// This relies on m_support being declared before m_crashes.
CrashReportFiles::CrashReportFiles(QString supportFolder, QString crashFolder)
    : m_support(std::move(supportFolder))
    , m_crashes(crashFolder.isEmpty() ? QDir(m_support).filePath(QStringLiteral("crashes"))
                                      : std::move(crashFolder))
{
}

QString CrashReportFiles::markerPath() const
{
    return QDir(m_support).filePath(QStringLiteral("running"));
}

QString CrashReportFiles::logPath() const
{
    return QDir(m_support).filePath(QStringLiteral("diagnostics.log"));
}

QDateTime CrashReportFiles::distantPast()
{
    // Earlier than any real file date, so with this as the launch time no report is ruled out for
    // its age.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<QDateTime> CrashReportFiles::readMarker() const
{
    StoreWriter::settle(markerPath());
    const std::optional<QByteArray> bytes = readCapped(markerPath(), 4096);
    if (!bytes)
        return std::nullopt;
    // Text that is not UTF-8 counts as no marker.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when the result becomes a QString, so hasError() means something
    // only after this line.
    const QString text = QString(decoder(*bytes)).trimmed();
    if (decoder.hasError())
        return std::nullopt;
    // The pattern insists on a zone, since Qt would read a time without one as local time. A time
    // of 10:00:00+02:00 comes back as 08:00:00 UTC. An impossible date such as month 13 passes the
    // pattern but fails isValid().
    static const QRegularExpression internetDate(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (internetDate.match(text).hasMatch()) {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (date.isValid())
            return date.toUTC();
    }
    // An empty or garbled marker still shows that the last run didn't remove it, so the file's own
    // date stands in for the launch time.
    const QDateTime modified = QFileInfo(markerPath()).lastModified();
    return modified.isValid() ? modified.toUTC() : distantPast();
}

void CrashReportFiles::writeMarker(const QDateTime& now) const
{
    ensurePrivateFolder(m_support);
    // A UTC time in this format ends in Z, which the pattern in readMarker() accepts. Fractions of
    // a second are dropped.
    StoreWriter::shared().write(markerPath(), now.toUTC().toString(Qt::ISODate).toUtf8(),
                                SafeFileWriter::privateMode, QStringLiteral("launch: could not write the running marker"));
}

void CrashReportFiles::removeMarker() const
{
    // A marker left behind here would make the next launch report an unclean quit.
    StoreWriter::settle(markerPath());
    QFile::remove(markerPath());
}

bool CrashReportFiles::isCrashReportName(const QString& name)
{
    // The prefix is case-sensitive and the extension is not: "Vimsel-1.CRASH" counts,
    // "vimsel-1.ips" and "Vimsel-1" don't.
    if (!name.startsWith(QStringLiteral("Vimsel-")) && !name.startsWith(QStringLiteral("Vimsel_")))
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    return extension == QStringLiteral("ips") || extension == QStringLiteral("crash");
}

std::optional<QString> CrashReportFiles::latestCrashText(const QDateTime& since) const
{
    QDir folder(m_crashes);
    if (!folder.exists() || !folder.isReadable())
        return std::nullopt;
    // For a launch at 10:00:00 the cut-off is 09:59:58, and a report dated exactly then is left
    // out.
    const QDateTime cutOff = since.addSecs(-2);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot,
                             QDir::Unsorted);
    std::optional<QFileInfo> best;
    for (const QFileInfo& entry : entries) {
        if (!isCrashReportName(entry.fileName()) || entry.isSymLink() || !entry.isFile())
            continue;
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid() || !(modified > cutOff))
            continue;
        if (!best || modified > best->lastModified())
            best = entry; // on equal dates the one listed first stays
    }
    if (!best)
        return std::nullopt;
    // If the newest report is empty or can't be read the answer is none; older ones are not tried.
    const std::optional<QByteArray> bytes = readCapped(best->filePath(), byteLimit);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return best->fileName() + QLatin1Char('\n') + lenientUtf8(*bytes);
}

void CrashReportFiles::pruneCrashReports() const
{
    QDir folder(m_crashes);
    QFileInfoList reports;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (isCrashReportName(entry.fileName()) && !entry.isSymLink())
            reports.append(entry);
    }
    // Newest first, with the name deciding between equal dates, so the listing order has no say in
    // which reports are deleted.
    std::sort(reports.begin(), reports.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() > b.fileName();
    });
    // With 23 reports the ones at 20, 21 and 22 go; with 20 or fewer the loop doesn't run.
    for (qsizetype i = keptCrashReports; i < reports.size(); ++i)
        QFile::remove(reports[i].filePath());
}

QString CrashReportFiles::logTail() const
{
    QStringList lines;
    // The rotated part first, then the current log.
    for (const QString& path : {logPath() + QStringLiteral(".1"), logPath()}) {
        // The read starts at the beginning of the file, so the cap must stay above the size a log
        // can reach, or the newest lines would be lost.
        const std::optional<QByteArray> bytes = readCapped(path, 2 * DiagnosticLog::defaultMaxBytes);
        if (bytes)
            lines += lenientUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // With 150 lines in the rotated part and 120 in the current log, the first 70 are dropped,
    // leaving 80 and 120.
    if (lines.size() > logTailLines)
        lines = lines.mid(lines.size() - logTailLines);
    return lines.join(QLatin1Char('\n'));
}

QString CrashReportFiles::makeReport(const std::optional<QString>& crash) const
{
    QString report;
    if (crash)
        report += *crash + QStringLiteral("\n\n");
    report += QStringLiteral("--- diagnostics.log, last %1 lines ---").arg(logTailLines);
    report += QLatin1Char('\n');
    report += logTail();
    const QByteArray bytes = report.toUtf8();
    // The crash text stands first, so a cut takes the end of the log, and a crash text that fills
    // the limit leaves no log at all.
    if (bytes.size() <= byteLimit)
        return report;
    // Back up to the start of the character the limit falls in, so that no
    // half character turns into a longer replacement character.
    qsizetype end = byteLimit;
    // bytes[end] is the first byte left out. If a three-byte character starts at 524287, the byte
    // at 524288 is a continuation byte, so end moves back to 524287 and the whole character is
    // dropped.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.constData(), end);
}

} // namespace vimsel
