#include "store/MemoryFile.h"

#include "store/StoreBackups.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace vimsel {

MemoryFile::MemoryFile(QString path, QString dataFolder, Check check)
    : m_path(std::move(path))
    , m_dataFolder(std::move(dataFolder))
    , m_check(std::move(check))
{
}

bool MemoryFile::exists() const
{
    return QFileInfo::exists(m_path);
}

std::optional<QByteArray> MemoryFile::read() const
{
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool MemoryFile::write(const QByteArray& bytes) const
{
    if (exists()) {
        const std::optional<QByteArray> current = read();
        const bool usable = current && (!m_check || m_check(*current));
        if (!usable && !StoreBackups(m_dataFolder).keepUnreadable(m_path))
            return false;
    }
    QSaveFile file(m_path);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
}

void MemoryFile::remove() const
{
    QFile::remove(m_path);
}

bool MemoryFile::isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

} // namespace vimsel
