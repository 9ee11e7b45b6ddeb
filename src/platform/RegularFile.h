#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel::platform {

// A file opened for reading only when it is a regular file: the open never
// blocks (a FIFO, a device) and never follows a link at its last part. The
// opened file is named by procPath() for readers in this process and by
// childPath() for a helper program, whatever stands at the path later.
// Move only; the descriptor closes with the object.
class RegularFile {
public:
    static std::optional<RegularFile> open(const QString& path);
    // The entry `name` of `folder`, neither of them reached through a link.
    static std::optional<RegularFile> openIn(const QString& folder, const QString& name);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }
    // "/proc/self/fd/N".
    QString procPath() const;
    // "/proc/<this process>/fd/N": the same file for a child, which gets
    // none of our descriptors.
    QString childPath() const;
    // Up to `cap` bytes from the start; fewer only at the end or on an error.
    QByteArray read(qint64 cap) const;

private:
    static std::optional<RegularFile> adopt(int fd);
    RegularFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}

    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace vimsel::platform
