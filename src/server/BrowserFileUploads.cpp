/*
 * Loads a file for a browser upload and returns its name, type, size and base64 content, or the
 * reason for refusing it. A path is made absolute against the home folder, then its name must
 * occur in the request and its resolved location must lie in an allowed folder or a job's output.
 * The checks run in that order and the first failure ends the call. The file is examined before
 * and after opening, and its content is read through the descriptor that passed.
 */
#include "server/BrowserFileUploads.h"

#include "kit/NormalForm.h"
#include "store/SafeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

BrowserFiles::Error failure(BrowserFiles::Failure kind, const QString& name = {})
{
    return {kind, name};
}

// Case, accents and width folded away.
QString folded(const QString& text)
{
    const QString decomposed = NormalForm::of(text, QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Decomposition splits "é" into "e" and a combining accent, and the accent is dropped
        // here, so "Résumé" and "resume" fold to the same text.
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toCaseFolded();
}

bool isLetterOrDigitAt(const QString& text, qsizetype index)
{
    // A position before the start or past the end counts as a word boundary.
    if (index < 0 || index >= text.size())
        return false;
    // Characters outside the basic plane take two units, so the pair is joined from whichever half
    // the index hits.
    const char32_t c = text[index].isLowSurrogate() && index > 0
        ? QChar::surrogateToUcs4(text[index - 1], text[index])
        : (text[index].isHighSurrogate() && index + 1 < text.size()
               ? QChar::surrogateToUcs4(text[index], text[index + 1])
               : text[index].unicode());
    return QChar::isLetterOrNumber(c);
}

// Links resolved and "." and ".." removed; a path that does not exist
// keeps its existing part resolved.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!parent.isEmpty())
        return QDir(parent).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

QString withSlash(const QString& folder)
{
    // The closing slash keeps "Downloads2" from passing as something inside "Downloads".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

BrowserFileUploads::BrowserFileUploads(QString home, QString jobsRoot)
    : m_home(std::move(home))
    , m_jobsRoot(std::move(jobsRoot))
{
}

BrowserFiles::Result BrowserFileUploads::load(const QString& path, const QString& request)
{
    QString expanded = path;
    // Only the user's own "~" is expanded; "~name/x" stays as written and is taken relative to the
    // home folder.
    if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
        expanded = m_home + expanded.mid(1);
    const QDir home(m_home);
    const QStringList allowed{home.filePath(QStringLiteral("Downloads")), home.filePath(QStringLiteral("Desktop")),
                              home.filePath(QStringLiteral("Documents"))};
    return makePayload(QDir(m_home).absoluteFilePath(expanded), request, allowed, m_jobsRoot);
}

bool BrowserFileUploads::namesFile(const QString& request, const QString& name)
{
    const QString haystack = folded(request);
    const QString needle = folded(name);
    if (needle.isEmpty())
        return false;
    // Matches inside a longer word are passed over: in "myreport.pdf, report.pdf" the first hit
    // for "report.pdf" follows a "y", and the second one counts.
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        if (!isLetterOrDigitAt(haystack, at - 1) && !isLetterOrDigitAt(haystack, at + needle.size()))
            return true;
    }
    return false;
}

bool BrowserFileUploads::isInJobOutput(const QString& file, const QString& jobsRoot)
{
    if (jobsRoot.isEmpty())
        return false;
    const QString root = withSlash(jobsRoot);
    if (!file.startsWith(root))
        return false;
    const QStringList rest = file.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    // The path below the root must be a job folder, then "output", then at least one more part:
    // "42/output/a.pdf" passes, "42/a.pdf" and "42/output" do not.
    return rest.size() > 2 && rest[1] == QLatin1String("output");
}

BrowserFiles::Result BrowserFileUploads::makePayload(const QString& file, const QString& request,
                                                     const QStringList& allowed, const QString& jobsRoot,
                                                     const std::function<void()>& afterChecks)
{
    // Taken from the path as given, before links are resolved, so the request has to name the link
    // and not its target.
    const QString name = QFileInfo(file).fileName().trimmed();
    if (name.isEmpty() || name == u'.' || name == QLatin1String(".."))
        return failure(Failure::missingName);
    if (!namesFile(request, name))
        return failure(Failure::notNamedInTask, name);

    const QString real = resolved(file);
    // The folders are resolved as well, so a Downloads folder that is itself a link still matches
    // its files.
    const bool inFolder = std::any_of(allowed.begin(), allowed.end(),
                                      [&](const QString& folder) { return real.startsWith(withSlash(resolved(folder))); });
    if (!inFolder && !isInJobOutput(real, jobsRoot.isEmpty() ? QString() : resolved(jobsRoot)))
        return failure(Failure::outsideAllowedFolders);

    const QByteArray encodedPath = QFile::encodeName(real);
    struct stat checked {};
    // lstat() does not follow a link in the last part, so a link found there fails the regular
    // file test.
    if (::lstat(encodedPath.constData(), &checked) != 0 || !S_ISREG(checked.st_mode))
        return failure(Failure::notRegularFile);
    if (checked.st_size > maxBytes)
        return failure(Failure::tooLarge);

    // Runs between the checks and the opening, so a caller can change the file at that point.
    if (afterChecks)
        afterChecks();
    // What is opened must be what was checked: a link, FIFO or other file
    // put in its place since is refused.
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(Failure::unreadable);
    struct stat opened {};
    // Device and inode together identify a file, so a different regular file now under the same
    // path is refused too.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != checked.st_dev
        || opened.st_ino != checked.st_ino) {
        ::close(fd);
        return failure(Failure::unreadable);
    }
    // The limit applies again while reading, as the file may have grown since its size was
    // checked.
    const SafeFileReader::Result read = SafeFileReader::readOpen(fd, maxBytes);
    if (read.tooLarge)
        return failure(Failure::tooLarge);
    if (!read.isRead())
        return failure(Failure::unreadable);
    const QByteArray& bytes = read.bytes;

    const QMimeDatabase mimes;
    // The type comes from the name's extension alone; the content is not consulted.
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QString mimeType = type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    // The size is that of the bytes read, so it agrees with the base64 text even if the file
    // changed after the check.
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("mimeType"), mimeType},
                       {QStringLiteral("size"), qint64(bytes.size())},
                       {QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64())}};
}

} // namespace vimsel
