#include "actions/documents/ZipEntries.h"

#include "platform/RegularFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <zip.h>

#include <cstring>

namespace vimsel {

namespace {

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

} // namespace

void ZipEntries::Discard::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipEntries::ZipEntries(std::unique_ptr<zip, Discard> archive, QStringList names)
    : m_archive(std::move(archive)), m_names(std::move(names))
{
}

ZipEntries::ZipEntries(ZipEntries&&) noexcept = default;
ZipEntries& ZipEntries::operator=(ZipEntries&&) noexcept = default;
ZipEntries::~ZipEntries() = default;

std::optional<ZipEntries> ZipEntries::open(const QString& path)
{
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    int error = 0;
    std::unique_ptr<zip, Discard> archive(zip_open(QFile::encodeName(file->procPath()).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return std::nullopt;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return std::nullopt;
    QStringList names;
    qint64 listed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return std::nullopt;
        const size_t length = std::strlen(raw);
        listed += static_cast<qint64>(length) + 1;
        if (listed > listingCap)
            return std::nullopt;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString name = decoder.decode(QByteArrayView(raw, static_cast<qsizetype>(length)));
        if (decoder.hasError())
            return std::nullopt;
        if (!name.isEmpty())
            names.append(std::move(name));
    }
    return ZipEntries(std::move(archive), std::move(names));
}

std::optional<QByteArray> ZipEntries::entry(const QString& name, qint64& budget) const
{
    if (budget <= 0 || name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    const QByteArray wanted = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_archive.get(), wanted.constData(), ZIP_FL_ENC_RAW);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return std::nullopt;
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(budget))
        return std::nullopt;
    const EntryFile file(zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    // Room for the size the archive states, so the buffer never doubles past it.
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(qsizetype(stat.size) + 1);
    constexpr qint64 chunk = 64 * 1024;
    for (;;) {
        if (clock.elapsed() > entryTimeLimitMs)
            return std::nullopt;
        const qint64 room = budget - bytes.size();
        // One byte past the budget tells an entry that is too large.
        const qint64 want = std::min(chunk, room + 1);
        const qsizetype before = bytes.size();
        bytes.resize(before + want);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + before, static_cast<zip_uint64_t>(want));
        if (got < 0)
            return std::nullopt;
        bytes.resize(before + got);
        if (bytes.size() > budget)
            return std::nullopt;
        if (got == 0)
            break;
    }
    budget -= bytes.size();
    return bytes;
}

} // namespace vimsel
