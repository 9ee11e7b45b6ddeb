#include "platform/trash/XdgFileTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace vimsel::platform {

std::optional<QString> XdgFileTrash::trashFile(const QString& path)
{
    // Without the home trash Qt reports success and moves the file into
    // "files" of the working directory.
    const QDir home(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"));
    home.mkpath(QStringLiteral("files"));
    home.mkpath(QStringLiteral("info"));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash) || inTrash.isEmpty())
        return std::nullopt;
    return inTrash;
}

bool XdgFileTrash::restoreFile(const QString& trashed, const QString& path)
{
    const QByteArray from = QFile::encodeName(trashed);
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
        return false;
    // The record sits in "info" beside the trash's "files" folder.
    const QFileInfo file(trashed);
    QFile::remove(file.dir().filePath(QStringLiteral("../info/") + file.fileName() + QStringLiteral(".trashinfo")));
    return true;
}

} // namespace vimsel::platform
