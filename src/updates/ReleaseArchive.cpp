#include "updates/ReleaseArchive.h"

#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include <sys/stat.h>

namespace vimsel {

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

ReleaseArchive::Result refused(const QString& reason)
{
    return {false, reason};
}

// The entry's path inside the tree without "./" parts, or empty when it is
// absolute or climbs out.
QString insidePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return {};
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return {};
        parts << part;
    }
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(QLatin1Char('/'));
}

// Whether a link at `linkPath` (inside the tree) to `target` stays inside
// the tree: a relative target whose ".." parts all lead and climb no higher
// than the link's own folder. Every link being such, a later ".." can never
// follow a link and climb out through it.
bool linkStaysInside(const QString& linkPath, const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    qsizetype depth = linkPath.count(QLatin1Char('/'));
    bool leading = true;
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part != QLatin1String("..")) {
            leading = false;
            continue;
        }
        if (!leading || depth == 0)
            return false;
        --depth;
    }
    return true;
}

QString archiveError(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

} // namespace

ReleaseArchive::Result ReleaseArchive::unpack(const QString& archivePath, const QString& into,
                                              const Limits& limits,
                                              const std::function<void(double)>& progress)
{
    const qint64 archiveBytes = QFileInfo(archivePath).size();
    ReadArchive reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_gzip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
        return refused(QStringLiteral("can't open the archive: ") + archiveError(reader.get()));

    WriteArchive writer(archive_write_disk_new(), &archive_write_free);
    // Paths were checked and made absolute below our new folder; links on
    // the way and ".." are refused again by libarchive. No owners, no
    // permissions beyond the masked ones, nothing written over.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    const QString root = QFileInfo(into).absoluteFilePath();
    qint64 written = 0;
    int entries = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return refused(QStringLiteral("unreadable entry: ") + archiveError(reader.get()));
        if (++entries > limits.entries)
            return refused(QStringLiteral("more than %1 entries").arg(limits.entries));
        const char* rawPath = archive_entry_pathname(entry);
        const QString name = rawPath ? QString::fromUtf8(rawPath) : QString();
        if (name.size() > limits.pathLength)
            return refused(QStringLiteral("a path longer than %1").arg(limits.pathLength));
        const QString path = insidePath(name);
        if (path.isEmpty())
            return refused(QStringLiteral("a path outside the tree: ") + name);
        if (archive_entry_hardlink(entry))
            return refused(QStringLiteral("a hard link: ") + name);
        const mode_t mode = archive_entry_mode(entry);
        if (mode & (S_ISUID | S_ISGID))
            return refused(QStringLiteral("a set-id entry: ") + name);
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            archive_entry_set_perm(entry, (mode & 0755) | 0700);
        } else if (type == AE_IFREG) {
            archive_entry_set_perm(entry, (mode & 0755) | 0600);
        } else if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(path, QString::fromUtf8(target)))
                return refused(QStringLiteral("a link out of the tree: ") + name);
        } else {
            return refused(QStringLiteral("an entry that is no file, folder or link: ") + name);
        }
        if (path == QLatin1String(".")) {
            if (type != AE_IFDIR)
                return refused(QStringLiteral("the tree's top is no folder"));
            continue;
        }
        archive_entry_set_pathname(entry, QFile::encodeName(root + QLatin1Char('/') + path).constData());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return refused(QStringLiteral("can't write ") + name + QStringLiteral(": ") + archiveError(writer.get()));
        if (type == AE_IFREG) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK)
                    return refused(QStringLiteral("unreadable data: ") + archiveError(reader.get()));
                written += qint64(size);
                if (written > limits.totalBytes)
                    return refused(QStringLiteral("more than %1 bytes unpacked").arg(limits.totalBytes));
                if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                    return refused(QStringLiteral("can't write ") + name + QStringLiteral(": ") +
                                   archiveError(writer.get()));
            }
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return refused(QStringLiteral("can't finish ") + name + QStringLiteral(": ") + archiveError(writer.get()));
        if (progress && archiveBytes > 0)
            progress(std::min(1.0, double(archive_filter_bytes(reader.get(), -1)) / double(archiveBytes)));
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return refused(QStringLiteral("can't finish the tree: ") + archiveError(writer.get()));
    if (progress)
        progress(1.0);
    return {true, {}};
}

} // namespace vimsel
