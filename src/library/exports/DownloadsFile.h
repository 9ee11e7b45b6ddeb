#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// Files saved into the user's Downloads folder under a free name: the name
// itself, or the stem, a blank, a number from 2 and the extension when it
// is taken. A name is claimed without a race: the file is created only if
// none exists (O_EXCL), or moved in by a rename that never replaces one.
class DownloadsFile {
public:
    // The candidate name for each try, from 1: "<stem>.<ext>", then
    // "<stem> 2.<ext>", …; none once the tries are used up.
    using Names = std::function<std::optional<QString>(int attempt)>;

    static Names numbered(const QString& stem, const QString& extension);

    // Creates the first free file, empty, and returns its path.
    static std::optional<QString> claim(const QString& folder, const Names& names);
    // Creates the first free file with `bytes` in it (removed again when
    // writing fails).
    static std::optional<QString> write(const QString& folder, const Names& names, const QByteArray& bytes);
    // Renames `source` (in the same file system) to the first free name.
    static std::optional<QString> moveIn(const QString& source, const QString& folder, const Names& names);
};

} // namespace vimsel
