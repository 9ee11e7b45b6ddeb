#include "store/DiagnosticLog.h"

#include "kit/SerialQueue.h"
#include "store/DataFolder.h"

#include <QDateTime>
#include <QFile>

namespace vimsel {

DiagnosticLog::DiagnosticLog(QString filePath, qint64 maxBytes)
    : m_path(std::move(filePath))
    , m_maxBytes(maxBytes)
    , m_queue(std::make_unique<SerialQueue>("vimsel.diagnostics"))
{
}

DiagnosticLog::~DiagnosticLog() = default;

QString DiagnosticLog::timeStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

void DiagnosticLog::write(const QString& message)
{
    QByteArray line = (timeStamp() + QLatin1Char(' ') + message + QLatin1Char('\n')).toUtf8();
    m_queue->async([this, line = std::move(line)] { append(line); });
}

void DiagnosticLog::flush()
{
    m_queue->waitUntilIdle();
}

void DiagnosticLog::append(const QByteArray& line)
{
    QFile file(m_path);
    if (file.size() + line.size() > m_maxBytes && file.exists()) {
        const QString previous = m_path + QStringLiteral(".1");
        QFile::remove(previous);
        QFile::rename(m_path, previous);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(line);
}

DiagnosticLog& DiagnosticLog::shared()
{
    static DiagnosticLog log(dataFolderPath() + QStringLiteral("/diagnostics.log"));
    return log;
}

void diagnosticLog(const QString& message)
{
    DiagnosticLog::shared().write(message);
}

} // namespace vimsel
