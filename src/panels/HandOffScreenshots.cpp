/*
 * Writes a picture as a PNG into a private cache folder and returns its path, so that a target can
 * be given the file by name. A save first secures the folder, then prunes old files, encodes the
 * picture in memory and at last creates the file. Nothing is kept between calls but the folder's
 * path.
 */
#include "panels/HandOffScreenshots.h"

#include "store/DataFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

// A write may take just part of the bytes, so the loop goes on from where it stopped. An
// interrupted call is retried; a result of zero counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

QString HandOffScreenshots::defaultFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("Vimsel Hand-off"));
}

HandOffScreenshots::HandOffScreenshots(QString folder) : m_folder(std::move(folder)) {}

void HandOffScreenshots::prune(const QDateTime& now) const
{
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QDateTime modified = file.lastModified();
        // Goes by age alone, whatever the file's name; one exactly 86400 seconds old stays.
        if (modified.isValid() && modified.secsTo(now) > keptSeconds)
            QFile::remove(file.filePath());
    }
}

std::optional<QString> HandOffScreenshots::save(const QImage& picture, const QDateTime& now) const
{
    if (!ensurePrivateFolder(m_folder))
        return std::nullopt;
    prune(now);
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return std::nullopt;

    const QString stem = QStringLiteral("screen-") + QString::number(now.toSecsSinceEpoch());
    for (int n = 1; n < 1000; ++n) {
        const QString name = stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + QStringLiteral(".png");
        const QString path = QDir(m_folder).filePath(name);
        // O_EXCL makes the check for a free name and the creation one step, so two saves in the
        // same second can't share a file: the second gets "-2".
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const bool written = writeAll(fd, png) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        // A file that may be incomplete is removed, so a returned path always had its bytes
        // written, synced and closed without error.
        if (!written || !closed) {
            QFile::remove(path);
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

} // namespace vimsel
