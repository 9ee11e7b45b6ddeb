#include "store/MemoryFile.h"

#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QFile>
#include <QFileInfo>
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
    return QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink();
}

std::optional<QByteArray> MemoryFile::read() const
{
    SafeFileReader::Result file = SafeFileReader::read(m_path, byteLimit, true);
    if (!file.isRead())
        return std::nullopt;
    return std::move(file.bytes);
}

bool MemoryFile::write(const QByteArray& bytes) const
{
    if (exists()) {
        const std::optional<QByteArray> current = read();
        const bool usable = current && (!m_check || m_check(*current));
        if (!usable && !StoreBackups(m_dataFolder).keepUnreadable(m_path))
            return false;
    }
    QString error;
    if (SafeFileWriter::write(m_path, bytes, SafeFileWriter::privateMode, &error))
        return true;
    diagnosticLog(QStringLiteral("memory: could not save ") + QFileInfo(m_path).fileName() + QStringLiteral(" (")
                  + error + QLatin1Char(')'));
    return false;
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
