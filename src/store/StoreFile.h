#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

namespace vimsel {

// One JSON file of the store in the data folder. A file that exists but
// cannot be read, parsed or decoded is marked unreadable; before the first
// write replaces it, it is moved into the backups folder, so that a later
// save never silently destroys what could not be loaded. A link, FIFO or
// folder in the file's place, or a file over its byte limit, is unreadable;
// nothing at the path is ever followed or opened in a way that blocks.
// Copies share the mark, so a copy can be handed to the save queue.
class StoreFile {
public:
    // Byte limits, far above what the records can reach (5,000 history
    // entries, meetings with whole transcripts).
    static constexpr qint64 defaultByteLimit = 16LL * 1024 * 1024;
    static constexpr qint64 settingsByteLimit = defaultByteLimit;
    static constexpr qint64 historyByteLimit = 128LL * 1024 * 1024;
    static constexpr qint64 meetingsByteLimit = 512LL * 1024 * 1024;
    static constexpr qint64 recordingsByteLimit = 64LL * 1024 * 1024;

    StoreFile(QString directory, QString name, qint64 byteLimit = defaultByteLimit);

    const QString& name() const;
    const QString& path() const;

    // The file's top-level JSON array or object; none when the file is
    // missing, or when it cannot be read or parsed (then it is marked and a
    // line logged). A file readable by others is made 0600.
    std::optional<QJsonValue> readJson() const;
    // For content that parsed but did not decode.
    void markUnreadable() const;
    bool isMarkedUnreadable() const;

    // Replaces the file atomically with `bytes`, mode 0600, after moving an
    // unreadable file aside. A failure leaves the file as it was and logs one
    // line; true on success.
    bool write(const QByteArray& bytes) const;
    // Whether the last write() failed; false before the first.
    bool lastWriteFailed() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vimsel
