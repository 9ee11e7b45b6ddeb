#include "jobs/WorkLog.h"

#include "kit/DateAtTime.h"
#include "kit/Graphemes.h"
#include "store/SafeFileReader.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

QString WorkLog::header()
{
    return QStringLiteral("# Work Vimsel has done for you\n\nOne folder per job; finished files are in its output/ folder.\n\n");
}

QString jobStatusText(Job::Status status)
{
    switch (status) {
    case Job::Status::working:
        return QStringLiteral("working");
    case Job::Status::done:
        return QStringLiteral("done");
    case Job::Status::failed:
        return QStringLiteral("failed");
    case Job::Status::stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString WorkLog::when(const QDateTime& moment, const QString& localeName, const QByteArray& timeZone)
{
    return DateAtTime::format(moment, DateAtTime::Date::medium, localeName, timeZone);
}

QString WorkLog::line(const Job& job, const QString& folder, const QString& when)
{
    QString first;
    if (job.summary) {
        for (const QString& piece : job.summary->split(u'\n')) {
            if (!piece.isEmpty()) {
                first = Graphemes::left(piece, firstLineLimit);
                break;
            }
        }
    }
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString dot = QStringLiteral(" \u00B7 ");
    return QStringLiteral("- ") + when + dot + job.title + dot + path + u'/' + dot + jobStatusText(job.status)
           + QStringLiteral(": ") + first + u'\n';
}

void WorkLog::append(const QString& jobsRoot, const QString& dataDirectory, const QString& line)
{
    const QString path = QDir(jobsRoot).filePath(QStringLiteral("WORK.md"));
    const SafeFileReader::Result read = SafeFileReader::read(path, readCap);
    QString text = header();
    if (read.isRead()) {
        auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString existing = decode(read.bytes);
        if (!decode.hasError())
            text = existing;
        else if (!StoreBackups(dataDirectory).keepUnreadable(path))
            return;
    } else if (read.outcome == SafeFileReader::Outcome::unreadable) {
        // Never written over: kept aside first.
        if (!StoreBackups(dataDirectory).keepUnreadable(path))
            return;
    }
    QDir().mkpath(jobsRoot);
    QString error;
    if (!SafeFileWriter::write(path, (text + line).toUtf8(), SafeFileWriter::privateMode, &error))
        diagnosticLog(QStringLiteral("jobs: could not save %1 (%2)").arg(QFileInfo(path).fileName(), error));
}

QString WorkLog::tail(const QString& jobsRoot)
{
    const int folder = ::open(QFile::encodeName(jobsRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    const SafeFileReader::Result read = SafeFileReader::readTailAt(folder, "WORK.md", tailLimit);
    ::close(folder);
    if (!read.isRead())
        return {};
    QByteArray bytes = read.bytes;
    // A tail that starts inside a line starts after it.
    if (bytes.size() >= tailLimit)
        bytes.remove(0, bytes.indexOf('\n') + 1);
    return QString::fromUtf8(bytes);
}

} // namespace vimsel
