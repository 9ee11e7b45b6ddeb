#include "store/ConfinedPath.h"

#include "platform/FileTrash.h"
#include "store/FileMove.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr int fileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int stepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

ConfinedPath::ConfinedPath(QString folder, QStringList names) : m_folder(std::move(folder)), m_names(std::move(names))
{
}

std::optional<QString> ConfinedPath::nameFault(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\".\" or \"..\"");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("a separator");
    if (std::any_of(name.cbegin(), name.cend(), isControl))
        return QStringLiteral("a control character");
    // Counted before encoding, so that a huge name is not encoded at all.
    if (name.size() > nameByteLimit || QFile::encodeName(name).size() > nameByteLimit)
        return QStringLiteral("too long");
    return std::nullopt;
}

std::optional<ConfinedPath> ConfinedPath::inside(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.contains(QChar(0)) || !QDir::isAbsolutePath(folder) || nameFault(name))
        return std::nullopt;
    return ConfinedPath(folder, {name});
}

std::optional<ConfinedPath> ConfinedPath::beneath(const QString& folder, const QString& relative)
{
    const QStringList names = relative.split(QLatin1Char('/'));
    std::optional<ConfinedPath> path = inside(folder, names.constFirst());
    for (qsizetype i = 1; path && i < names.size(); ++i)
        path = path->child(names[i]);
    return path;
}

std::optional<ConfinedPath> ConfinedPath::child(const QString& name) const
{
    if (nameFault(name))
        return std::nullopt;
    return ConfinedPath(m_folder, m_names + QStringList{name});
}

QString ConfinedPath::path() const
{
    return QDir(m_folder).filePath(relative());
}

int ConfinedPath::openParent() const
{
    int at = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (qsizetype i = 0; at >= 0 && i + 1 < m_names.size(); ++i) {
        const int next = ::openat(at, QFile::encodeName(m_names[i]).constData(), stepFlags);
        ::close(at);
        at = next;
    }
    return at;
}

int ConfinedPath::open(qint64* size) const
{
    const int parent = openParent();
    if (parent < 0)
        return -1;
    const int fd = ::openat(parent, QFile::encodeName(name()).constData(), fileFlags);
    ::close(parent);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0 && size)
        *size = info.st_size;
    return fd;
}

std::optional<ConfinedPath::Kind> ConfinedPath::kind() const
{
    const int parent = openParent();
    if (parent < 0)
        return std::nullopt;
    struct stat info {};
    const bool found = ::fstatat(parent, QFile::encodeName(name()).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(parent);
    if (found && S_ISREG(info.st_mode))
        return Kind::file;
    if (found && S_ISDIR(info.st_mode))
        return Kind::folder;
    return std::nullopt;
}

bool ConfinedPath::exists() const
{
    const int parent = openParent();
    if (parent < 0)
        return false;
    struct stat info {};
    const bool found = ::fstatat(parent, QFile::encodeName(name()).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(parent);
    return found;
}

std::optional<qint64> ConfinedPath::fileSize() const
{
    qint64 size = 0;
    const int fd = open(&size);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return size;
}

bool ConfinedPath::makeFolders() const
{
    if (!QDir().mkpath(m_folder))
        return false;
    int at = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QString& step : m_names) {
        if (at < 0)
            return false;
        const QByteArray name = QFile::encodeName(step);
        const bool made = ::mkdirat(at, name.constData(), 0700) == 0 || errno == EEXIST;
        const int next = made ? ::openat(at, name.constData(), stepFlags) : -1;
        ::close(at);
        at = next;
    }
    if (at >= 0)
        ::close(at);
    return at >= 0;
}

std::optional<QString> ConfinedPath::trash(platform::FileTrash& trash, Kind wanted) const
{
    if (kind() != wanted)
        return std::nullopt;
    return trash.trashFile(path());
}

bool ConfinedPath::restore(platform::FileTrash& trash, const QString& trashed) const
{
    const int parent = openParent();
    if (parent < 0)
        return false;
    ::close(parent);
    return trash.restoreFile(trashed, path());
}

bool ConfinedPath::remove() const
{
    const int parent = openParent();
    if (parent < 0)
        return errno == ENOENT;
    const bool gone = ::unlinkat(parent, QFile::encodeName(name()).constData(), 0) == 0 || errno == ENOENT;
    ::close(parent);
    return gone;
}

bool ConfinedPath::moveTo(const ConfinedPath& target, QString* error) const
{
    if (!isFile()) {
        if (error)
            *error = QStringLiteral("not a regular file of its folder");
        return false;
    }
    const int parent = target.openParent();
    if (parent < 0) {
        if (error)
            *error = QStringLiteral("the folder to move it to cannot be reached");
        return false;
    }
    ::close(parent);
    return FileMove::moveNoReplace(path(), target.path(), error);
}

} // namespace vimsel
