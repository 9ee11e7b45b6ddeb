#include "jobpage/JobFolderFiles.h"

#include "jobpage/BlockValues.h"
#include "jobs/JobTmpFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimsel {

namespace {

// The path with every link of its existing part resolved.
QString resolved(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QString existing = clean;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return {};
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return real.isEmpty() ? QString() : QDir::cleanPath(real + rest);
}

} // namespace

std::optional<QString> JobFolderFiles::jobFile(const QString& jobFolder, const QString& subfolder,
                                               const QString& name, bool mustExist)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    const QString root = QFileInfo(jobFolder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QString dir = QDir(jobFolder).filePath(subfolder);
    if (!mustExist && !QFileInfo::exists(dir))
        QDir().mkpath(dir);
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    if (realDir.isEmpty() || !realDir.startsWith(root + u'/'))
        return std::nullopt;
    const QString file = resolved(realDir + u'/' + name);
    if (file.isEmpty() || !file.startsWith(realDir + u'/'))
        return std::nullopt;
    if (mustExist) {
        const QFileInfo info(file);
        if (!info.exists() || info.isDir())
            return std::nullopt;
    }
    return file;
}

bool JobFolderFiles::isShowablePicture(const QString& path)
{
    static const QStringList kinds{"png", "jpg", "jpeg", "heic", "gif", "tiff", "webp"};
    return isRegularFile(path, pictureLimit) && kinds.contains(QFileInfo(path).suffix().toLower());
}

bool JobFolderFiles::writeTmp(const QString& jobFolder, const QString& name, const QByteArray& bytes)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." || name == u"..")
        return false;
    return JobTmpFolder(jobFolder).write(QFile::encodeName(name).constData(), bytes);
}

} // namespace vimsel
