#include "platform/SafeFileOpener.h"

#include "platform/FileLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace vimsel::platform {

namespace {

// Kinds a default handler would run rather than show.
bool runsCode(const QMimeType& type)
{
    static const char* const kinds[] = {
        "application/x-desktop",        "application/x-executable",     "application/x-sharedlib",
        "application/x-pie-executable", "application/x-shellscript",    "application/x-ms-dos-executable",
        "application/x-msdownload",     "application/x-perl",           "application/x-ruby",
        "text/x-python",                "text/x-python3",               "application/x-java-archive",
        "application/x-executable-script", "application/javascript",    "application/x-csh",
        "text/x-script",                "application/x-object",         "application/vnd.appimage",
        "application/x-sh",             "application/x-desktop-entry",  "application/x-shar",
    };
    for (const char* kind : kinds) {
        if (type.inherits(QString::fromLatin1(kind)))
            return true;
    }
    return type.name().contains(QLatin1String("script"));
}

} // namespace

bool SafeFileOpener::openOutputs(const QString& folder, const QStringList& outputs)
{
    if (outputs.size() == 1 && isContainedFile(folder, outputs.first()) &&
        isSafeToOpen(QDir(folder).filePath(outputs.first()))) {
        m_launcher.openWithDefault(QDir(folder).filePath(outputs.first()));
        return true;
    }
    return showFolder(folder);
}

bool SafeFileOpener::openFile(const QString& folder, const QString& name)
{
    if (isContainedFile(folder, name)) {
        const QString path = QDir(folder).filePath(name);
        if (isSafeToOpen(path))
            m_launcher.openWithDefault(path);
        else
            m_launcher.showInFolder(folder, path);
        return true;
    }
    return showFolder(folder);
}

bool SafeFileOpener::showFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    m_launcher.showInFolder(folder, QString());
    return true;
}

bool SafeFileOpener::isContainedFile(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(name);
    if (!isRegularFile(path))
        return false;
    const QString real = QFileInfo(path).canonicalFilePath();
    return !real.isEmpty() && real.startsWith(root + QLatin1Char('/')) &&
           !real.mid(root.size() + 1).contains(QLatin1Char('/'));
}

bool SafeFileOpener::isSafeToOpen(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return false;
    const QMimeDatabase mimes;
    return !runsCode(mimes.mimeTypeForFile(path, QMimeDatabase::MatchContent)) &&
           !runsCode(mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension));
}

bool SafeFileOpener::isRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace vimsel::platform
