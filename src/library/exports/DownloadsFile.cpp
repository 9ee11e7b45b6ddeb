#include "library/exports/DownloadsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

namespace {

// Links `from` at `to` only when nothing is there, then drops `from`:
// false with errno EEXIST when the name is taken.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link never replaces either.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

DownloadsFile::Names DownloadsFile::numbered(const QString& stem, const QString& extension)
{
    return [stem, extension](int attempt) -> std::optional<QString> {
        if (attempt == 1)
            return stem + QLatin1Char('.') + extension;
        return stem + QLatin1Char(' ') + QString::number(attempt) + QLatin1Char('.') + extension;
    };
}

std::optional<QString> DownloadsFile::claim(const QString& folder, const Names& names)
{
    return write(folder, names, {});
}

std::optional<QString> DownloadsFile::write(const QString& folder, const Names& names, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        return std::nullopt;
    for (int attempt = 1;; ++attempt) {
        const std::optional<QString> name = names(attempt);
        if (!name)
            return std::nullopt;
        const QString path = QDir(folder).filePath(*name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            return std::nullopt;
        }
        if (file.write(bytes) == bytes.size() && file.flush())
            return path;
        file.close();
        QFile::remove(path);
        return std::nullopt;
    }
}

std::optional<QString> DownloadsFile::moveIn(const QString& source, const QString& folder, const Names& names)
{
    for (int attempt = 1;; ++attempt) {
        const std::optional<QString> name = names(attempt);
        if (!name)
            return std::nullopt;
        const QString path = QDir(folder).filePath(*name);
        if (renameNoReplace(QFile::encodeName(source), QFile::encodeName(path)))
            return path;
        if (errno != EEXIST)
            return std::nullopt;
    }
}

} // namespace vimsel
