#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// Files of a job's folder that page blocks read and write, never outside it.
class JobFolderFiles {
public:
    static constexpr qint64 pictureLimit = 25000000;

    // `name` (it may hold sub-folders) inside `subfolder` of the job's
    // folder, links resolved; none when it would leave the sub-folder, or,
    // with `mustExist`, when nothing but a folder stands there. Without
    // `mustExist` a missing sub-folder is made first.
    static std::optional<QString> jobFile(const QString& jobFolder, const QString& subfolder, const QString& name,
                                          bool mustExist);
    // A regular file of at most 25,000,000 bytes named like a picture.
    static bool isShowablePicture(const QString& path);
    // Writes tmp/`name` of the job's folder atomically, through the folder
    // opened without following a link; false when it cannot.
    static bool writeTmp(const QString& jobFolder, const QString& name, const QByteArray& bytes);
};

} // namespace vimsel
