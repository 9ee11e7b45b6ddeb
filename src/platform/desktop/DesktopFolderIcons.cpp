#include "platform/desktop/DesktopFolderIcons.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

constexpr qsizetype entryCap = 4096;

// The entry now in the folder, read without following a link or waiting
// on a FIFO; empty when there is none or it is no regular file.
QByteArray currentEntry(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(entryCap);
        const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
        bytes.resize(std::max<ssize_t>(n, 0));
    }
    ::close(fd);
    return bytes;
}

} // namespace

QByteArray DesktopFolderIcons::directoryEntry(const QString& iconName)
{
    return "[Desktop Entry]\nIcon=" + iconName.toUtf8() + '\n';
}

void DesktopFolderIcons::setIcon(const QString& folder, const QString& iconName, const QString& iconFile)
{
    const QString path = QDir(folder).filePath(QStringLiteral(".directory"));
    const QByteArray entry = directoryEntry(iconName);
    if (currentEntry(path) != entry) {
        // Written beside and renamed into place: a link there is replaced,
        // never written through.
        QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
        if (file.open() && file.write(entry) == entry.size() && file.flush()
            && ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
            file.setAutoRemove(false);
    }
    ChildProcess::startOwned(QStringLiteral("gio"), {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"),
                                                     folder, QStringLiteral("metadata::custom-icon"),
                                                     QUrl::fromLocalFile(iconFile).toString()});
}

} // namespace vimsel::platform
