#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The names and the uncompressed bytes of a zip archive's entries, read in
// this process. Names are taken exactly as stored: no entry name ever
// reaches a shell or a program, so "*", "[a].xml" or "-p" are plain names.
class ZipEntries {
public:
    // Largest listing accepted: the names, one line each.
    static constexpr qint64 listingCap = 2 * 1024 * 1024;
    // Time one entry may take to read, in milliseconds.
    static constexpr int entryTimeLimitMs = 5000;

    // The entry names in central-directory order; none for an archive that
    // cannot be opened, a name that is not UTF-8 or a listing over the cap.
    static std::optional<QStringList> entries(const QString& path);

    // The bytes of the entry named exactly `name`; none when the budget is
    // spent, the name is empty, absolute or holds "..", the entry is missing,
    // damaged, larger than the budget or slower than the time limit. The
    // budget goes down by the bytes returned and only then.
    static std::optional<QByteArray> entry(const QString& name, const QString& path, qint64& budget);
};

} // namespace vimsel
