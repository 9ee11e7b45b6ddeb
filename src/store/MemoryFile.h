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
// what a read could not use. Writes are atomic, mode 0600, and silent.
class MemoryFile {
public:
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
