#pragma once

#include <QByteArray>
#include <QString>

namespace vimsel {

// Reads a whole file without trusting what stands at its path: the open
// never blocks (a FIFO) and never follows a link, and only a regular file
// of at most `cap` bytes is read. Anything else is unreadable. A read by
// path waits for a write of it still queued on the store's writer.
class SafeFileReader {
public:
    enum class Outcome { read, missing, unreadable };

    struct Result {
        Outcome outcome = Outcome::missing;
        QByteArray bytes;
        // Why the file is unreadable, for a log line.
        QString reason;
        // A regular file, unread because it is over the cap.
        bool tooLarge = false;

        bool isRead() const { return outcome == Outcome::read; }
    };

    // With `tighten`, a file readable or writable by others is made 0600.
    static Result read(const QString& path, qint64 cap, bool tighten = false);
    // The file open at `fd`, read as read() reads a path; `fd` is closed.
    static Result readOpen(int fd, qint64 cap);
    // The entry `name` of the open folder `folder` (never a path), read as
    // read() reads a path.
    static Result readAt(int folder, const char* name, qint64 cap);
    // At most the last `tail` bytes of the entry `name` of `folder`, read
    // from its end; any size of regular file is fine.
    static Result readTailAt(int folder, const char* name, qint64 tail);

    // Whether both paths are regular files (opened as read() does) with the
    // same bytes; compared a block at a time.
    static bool sameContent(const QString& first, const QString& second);

    // Makes the regular file or folder at `path` private (0600 or 0700)
    // without following a link; other kinds are left as they are.
    static void makePrivate(const QString& path);
};

} // namespace vimsel
