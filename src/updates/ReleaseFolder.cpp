#include "updates/ReleaseFolder.h"

#include "store/SafeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

QString stringField(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int removeEntry(const char* path, const struct stat*, int kind, struct FTW*)
{
    return kind == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

} // namespace

std::optional<ReleaseFolder::Release> ReleaseFolder::readTree(const QString& tree)
{
    const SafeFileReader::Result file = SafeFileReader::read(tree + QStringLiteral("/release.json"), maxReleaseFileBytes);
    if (!file.isRead())
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.bytes).object();
    Release release{stringField(object, "version"), stringField(object, "build"), stringField(object, "platform")};
    if (release.version.isEmpty() || release.build.isEmpty() || release.platform.isEmpty())
        return std::nullopt;
    struct stat program {};
    const QByteArray binary = QFile::encodeName(tree + QStringLiteral("/bin/vimsel"));
    if (::lstat(binary.constData(), &program) != 0 || !S_ISREG(program.st_mode) || !(program.st_mode & S_IXUSR))
        return std::nullopt;
    return release;
}

std::optional<ReleaseFolder> ReleaseFolder::of(const QString& executable, QString* whyNot)
{
    const auto fail = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    const QFileInfo program(executable);
    const QString canonical = program.canonicalFilePath();
    if (canonical.isEmpty() || QFileInfo(canonical).fileName() != QLatin1String("vimsel"))
        return fail(QStringLiteral("the program isn't named vimsel"));
    QDir bin = QFileInfo(canonical).dir();
    if (bin.dirName() != QLatin1String("bin") || !bin.cdUp())
        return fail(QStringLiteral("the program isn't in a bin folder"));
    const QString root = bin.absolutePath();
    if (root == QLatin1String("/"))
        return fail(QStringLiteral("the program's folder is the file system's top"));
    struct stat folder {};
    if (::lstat(QFile::encodeName(root).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::getuid())
        return fail(QStringLiteral("the program's folder isn't the user's own"));
    const auto release = readTree(root);
    if (!release)
        return fail(QStringLiteral("the program's folder has no release.json"));
    return ReleaseFolder(root, *release);
}

QString ReleaseFolder::executable() const
{
    return m_root + QStringLiteral("/bin/vimsel");
}

QString ReleaseFolder::stagingPrefix() const
{
    const QFileInfo root(m_root);
    return root.absolutePath() + QStringLiteral("/.") + root.fileName() + QStringLiteral(".update-");
}

std::optional<QString> ReleaseFolder::makeStaging() const
{
    QByteArray pattern = QFile::encodeName(stagingPrefix()) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    return QFile::decodeName(pattern);
}

ReleaseFolder::Swap ReleaseFolder::exchange(const QString& tree) const
{
    const QByteArray from = QFile::encodeName(tree);
    const QByteArray to = QFile::encodeName(m_root);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return Swap::done;
    return errno == EINVAL || errno == ENOSYS || errno == EXDEV || errno == EACCES || errno == EPERM ||
                   errno == EROFS
               ? Swap::refused
               : Swap::failed;
}

bool ReleaseFolder::removeTree(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0;
}

int ReleaseFolder::removeLeftovers() const
{
    const QFileInfo prefix(stagingPrefix());
    const QDir parent = prefix.dir();
    int removed = 0;
    const QStringList names = parent.entryList({prefix.fileName() + QLatin1Char('*')},
                                               QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        struct stat folder {};
        const QString path = parent.filePath(name);
        if (::lstat(QFile::encodeName(path).constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
            folder.st_uid == ::getuid() && removeTree(path))
            ++removed;
    }
    return removed;
}

} // namespace vimsel
