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
// save never silently destroys what could not be loaded. Copies share the
// mark, so a copy can be handed to the save queue.
class StoreFile {
public:
    StoreFile(QString directory, QString name);

    const QString& name() const;
    const QString& path() const;

    // The file's top-level JSON array or object; none when the file is
    // missing, or when it cannot be read or parsed (then it is marked).
    std::optional<QJsonValue> readJson() const;
    // For content that parsed but did not decode.
    void markUnreadable() const;
    bool isMarkedUnreadable() const;

    // Replaces the file atomically with `bytes`, mode 0600, after moving an
    // unreadable file aside. Failures are logged by file name; true on success.
    bool write(const QByteArray& bytes) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vimsel
