#pragma once

#include <QString>

namespace vimsel::test {

// A folder that can be made full or read-only. In a private mount namespace
// (enterPrivateMounts() from main, before any thread starts: as root, or in
// a user namespace of one's own) it is a 1 MiB tmpfs: full means no space
// left, read-only a read-only remount. Without one, full means a file-size
// limit for the whole process (writes fail with EFBIG), and the folder
// cannot be made read-only.
class SmallDisk {
public:
    // Moves the process into its own mount namespace; false when not allowed.
    static bool enterPrivateMounts();

    explicit SmallDisk(const QString& folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isTmpfs() const { return m_mounted; }

    // Leaves no room on the tmpfs; with the size limit, files may grow to
    // `room` bytes (keep the test's own log smaller than that).
    void fill(qint64 room = 2048);
    // False when the folder cannot be made read-only here.
    bool makeReadOnly();
    // Gives the room and the write access back.
    void release();

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    bool m_readOnly = false;
};

} // namespace vimsel::test
