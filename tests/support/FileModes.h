#pragma once

#include <QString>

#include <sys/stat.h>

namespace vimsel::test {

// The permission bits of a file or folder (0600, 0700, …); -1 when absent.
inline int fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// The inode of a file: a new one after every atomic replacement; 0 when absent.
inline quint64 fileInode(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return quint64(info.st_ino);
}

} // namespace vimsel::test
