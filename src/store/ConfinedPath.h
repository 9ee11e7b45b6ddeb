#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

namespace platform {
class FileTrash;
}

// A file or folder that a stored record names, confined to a folder the app
// chose: the folder and one or more single names beneath it. A single name
// is not empty, not "." or "..", holds no "/", no NUL and no other control
// character, and takes at most nameByteLimit bytes. Every name is reached
// from the folder without passing a link, so a tampered or damaged record
// reaches nothing outside the folder, and never the folder itself; the
// folder may be reached through links (the app or the user chose it).
// Every read, move, trash or removal of a stored file goes through this
// type. Any thread.
class ConfinedPath {
public:
    // The longest name the file systems take.
    static constexpr qsizetype nameByteLimit = 255;

    enum class Kind { file, folder };

    // Why `name` is no single name ("empty", "\".\" or \"..\"", "a
    // separator", "a control character", "too long"); none when it is one.
    static std::optional<QString> nameFault(const QString& name);
    // `name` in `folder`; none when `folder` is not an absolute path or
    // `name` is no single name.
    static std::optional<ConfinedPath> inside(const QString& folder, const QString& name);
    // `relative`, names parted by "/", beneath `folder`; none when one of
    // them is no single name.
    static std::optional<ConfinedPath> beneath(const QString& folder, const QString& relative);
    // `name` beneath this path, a folder.
    std::optional<ConfinedPath> child(const QString& name) const;

    const QString& folder() const { return m_folder; }
    // The last name.
    const QString& name() const { return m_names.constLast(); }
    // The names from the folder down, parted by "/".
    QString relative() const { return m_names.join(QLatin1Char('/')); }
    // The folder and the names joined: to show it, or to hand it to a
    // reader that refuses a link at its last step (every file reader of
    // the app does).
    QString path() const;

    // A read-only, close-on-exec, non-blocking descriptor of the regular
    // file; -1 when there is none. `size` gets its length.
    int open(qint64* size = nullptr) const;
    // What stands at the path, reached without a link: a regular file, a
    // folder; none for anything else, a link, or nothing.
    std::optional<Kind> kind() const;
    bool isFile() const { return kind() == Kind::file; }
    bool isFolder() const { return kind() == Kind::folder; }
    // Whether anything stands at the path, a link included.
    bool exists() const;
    // The length of the regular file; none when there is none.
    std::optional<qint64> fileSize() const;

    // Makes the folders of the path that are missing (the folder too),
    // private to the user; false when one of them is not a folder of its
    // own (a link, a file).
    bool makeFolders() const;
    // Moves what stands at the path to the trash when it is of `kind`
    // (never a link, never anything else); the place it has there.
    std::optional<QString> trash(platform::FileTrash& trash, Kind kind = Kind::file) const;
    // Puts what trash() moved to `trashed` back at the path, unless
    // something stands there now.
    bool restore(platform::FileTrash& trash, const QString& trashed) const;
    // Deletes the regular file or link at the path (a link's target is
    // left alone); never a folder. True when nothing is there now.
    bool remove() const;
    // Moves the regular file to `target`, never over anything there; across
    // file systems it is copied first (FileMove).
    bool moveTo(const ConfinedPath& target, QString* error = nullptr) const;

    bool operator==(const ConfinedPath&) const = default;

private:
    ConfinedPath(QString folder, QStringList names);
    // The folder that holds the last name, opened as a path beneath the
    // folder without a link; -1 when there is none.
    int openParent() const;

    QString m_folder;
    QStringList m_names;
};

} // namespace vimsel
