#pragma once

#include "platform/FileTrash.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vimsel::test {

// A trash folder of the test's own: moved files land in `folder` (which must
// exist), and every request is recorded, the failed ones included.
class FakeFileTrash final : public platform::FileTrash {
public:
    explicit FakeFileTrash(QString folder) : m_folder(std::move(folder)) {}

    std::optional<QString> trashFile(const QString& path) override
    {
        requested.append(path);
        const QString target = QDir(m_folder).filePath(
            QString::number(requested.size()) + QLatin1Char('-') + QFileInfo(path).fileName());
        if (failing || !QFile::rename(path, target))
            return std::nullopt;
        moved.append(path);
        return target;
    }

    bool restoreFile(const QString& trashed, const QString& path) override
    {
        if (QFileInfo::exists(path) || !QFile::rename(trashed, path))
            return false;
        restored.append(path);
        return true;
    }

    QStringList requested;
    QStringList moved;
    QStringList restored;
    // Every move fails, as on a volume without a trash.
    bool failing = false;

private:
    QString m_folder;
};

} // namespace vimsel::test
