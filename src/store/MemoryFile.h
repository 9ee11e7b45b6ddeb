#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// One file of the assistant memory. Reading never fails loudly: a missing or
// unreadable file gives no content. A file that exists but does not read
// (cannot be opened, or fails the content check) is moved into the data
// folder's "backups" before anything replaces it, so a write never destroys
// what a read could not use; a link, FIFO or folder in its place, or a file
// over `byteLimit`, does not read. Writes are atomic and mode 0600; a failed
// write keeps the old file and logs one line.
class MemoryFile {
public:
    static constexpr qint64 byteLimit = 16 * 1024 * 1024;

    // True when bytes that were read are usable as they are.
    using Check = std::function<bool(const QByteArray&)>;

    MemoryFile(QString path, QString dataFolder, Check check = {});

    const QString& path() const { return m_path; }
    bool exists() const;

    // The whole file; none when it is missing or cannot be read.
    std::optional<QByteArray> read() const;
    // False when it could not be kept aside or written.
    bool write(const QByteArray& bytes) const;
    void remove() const;

    // Content checks shared by the memory files.
    static bool isUtf8(const QByteArray& bytes);

private:
    QString m_path;
    QString m_dataFolder;
    Check m_check;
};

} // namespace vimsel
