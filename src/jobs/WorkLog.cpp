#include "jobs/WorkLog.h"

#include "kit/Graphemes.h"
#include "store/SafeFileReader.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ures.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace vimsel {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The locale's pattern joining a date {1} and a time {0} with its word for
// "at"; the generator's plain joining where the locale has none.
icu::UnicodeString atTimePattern(const icu::Locale& locale, icu::DateTimePatternGenerator& generator)
{
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
    UResourceBundle* calendar = ures_getByKey(bundle, "calendar", nullptr, &status);
    UResourceBundle* gregorian = ures_getByKey(calendar, "gregorian", nullptr, &status);
    UResourceBundle* atTime = ures_getByKey(gregorian, "DateTimePatterns%atTime", nullptr, &status);
    int32_t length = 0;
    // Full, long, medium, short: the long form carries the word.
    const UChar* pattern = ures_getStringByIndex(atTime, 1, &length, &status);
    icu::UnicodeString out = U_SUCCESS(status) ? icu::UnicodeString(pattern, length) : generator.getDateTimeFormat();
    ures_close(atTime);
    ures_close(gregorian);
    ures_close(calendar);
    ures_close(bundle);
    return out;
}

} // namespace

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
    const icu::Locale locale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    const icu::UnicodeString date = generator->getBestPattern(icu::UnicodeString("yMMMd"), status);
    std::unique_ptr<icu::DateFormat> timeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    auto* simpleTime = dynamic_cast<icu::SimpleDateFormat*>(timeFormat.get());
    if (U_FAILURE(status) || !simpleTime)
        return moment.toString(Qt::ISODate);
    icu::UnicodeString time;
    simpleTime->toPattern(time);
    // The joining pattern quotes its own literals, so the two patterns go
    // into it as they are.
    QString joined = fromIcu(atTimePattern(locale, *generator));
    joined.replace(QStringLiteral("{1}"), fromIcu(date)).replace(QStringLiteral("{0}"), fromIcu(time));
    icu::SimpleDateFormat format(toIcu(joined), locale, status);
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.constData())));
    icu::UnicodeString out;
    format.format(UDate(moment.toMSecsSinceEpoch()), out);
    return fromIcu(out);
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
