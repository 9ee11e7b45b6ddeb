#include "store/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

QString dataFolderPath()
{
    const QString overridden = qEnvironmentVariable("VIMSEL_DATA_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/vimsel"));
}

bool ensurePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || clean.contains(QChar(0)) || !QDir().mkpath(QFileInfo(clean).path()))
        return false;
    const QByteArray name = QFile::encodeName(clean);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Opened, not named, for the change: a link put in its place is refused
    // rather than followed to whatever it points at.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool made = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()
                      && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return made;
}

bool isWritableFolder(const QString& path)
{
    QByteArray probe = QFile::encodeName(QDir(path).filePath(QStringLiteral(".write-check-XXXXXX")));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace vimsel
