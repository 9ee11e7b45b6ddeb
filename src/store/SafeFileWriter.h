#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vimsel {

// Replaces a whole file atomically: the bytes go to a new file beside it,
// which is flushed and synced to disk before it is renamed over the old one;
// the folder is synced after the rename. A link or FIFO at the path is
// replaced, never followed or written through (a folder there fails the
// write). On any failure (a full disk, a read-only folder) the old file
// stays exactly as it was and nothing is left behind. A write queued on the
// store's writer for the same path goes first.
class SafeFileWriter {
public:
    static constexpr unsigned privateMode = 0600;

    // True on success; otherwise `error` (when given) says why.
    static bool write(const QString& path, const QByteArray& bytes, unsigned mode = privateMode,
                      QString* error = nullptr);

    // Removes the new files that writes cut short (a kill, a power cut) left
    // in `folder`: regular files named `<file>.XXXXXX` (`<file>` with an
    // extension, then six letters or digits, not all lower-case letters).
    // Links and other kinds stay.
    // Returns the names removed; call before anything writes there.
    static QStringList sweepLeftovers(const QString& folder);
};

} // namespace vimsel
