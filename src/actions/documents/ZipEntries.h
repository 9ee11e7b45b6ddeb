#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct zip;

namespace vimsel {

// A zip archive read in this process: the names of its entries and their
// uncompressed bytes. Names are taken exactly as stored: no entry name ever
// reaches a shell or a program, so "*", "[a].xml" or "-p" are plain names.
// The archive is opened once, from a regular file only.
class ZipEntries {
public:
    // Largest listing accepted: the names, one line each.
    static constexpr qint64 listingCap = 2 * 1024 * 1024;
    // Time one entry may take to read, in milliseconds.
    static constexpr int entryTimeLimitMs = 5000;

    // The archive at `path` with its listing; none for anything but a
    // regular file, an archive that cannot be opened, a name that is not
    // UTF-8 or a listing over the cap.
    static std::optional<ZipEntries> open(const QString& path);

    ZipEntries(ZipEntries&&) noexcept;
    ZipEntries& operator=(ZipEntries&&) noexcept;
    ~ZipEntries();

    // The entry names in central-directory order.
    const QStringList& names() const { return m_names; }

    // The bytes of the entry named exactly `name`; none when the budget is
    // spent, the name is empty, absolute or holds "..", the entry is missing,
    // damaged, larger than the budget or slower than the time limit. The
    // budget goes down by the bytes returned and only then.
    std::optional<QByteArray> entry(const QString& name, qint64& budget) const;

private:
    struct Discard {
        void operator()(zip* archive) const;
    };
    ZipEntries(std::unique_ptr<zip, Discard> archive, QStringList names);

    std::unique_ptr<zip, Discard> m_archive;
    QStringList m_names;
};

} // namespace vimsel
