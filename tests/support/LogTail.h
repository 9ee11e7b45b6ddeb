#pragma once

#include "store/DiagnosticLog.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// The messages of the process-wide diagnostics log, without their time
// stamps: those received since the tail was made, since the last take, or
// all of them.
class LogTail {
public:
    LogTail() { m_from = end(); }

    QStringList lines() const { return messagesFrom(m_from); }

    // The messages since the previous call (or since the tail was made).
    QStringList takeNew()
    {
        const qint64 to = end();
        QStringList out = messagesFrom(m_from);
        m_from = to;
        return out;
    }

    static QStringList all() { return messagesFrom(0); }

    // The shared log keeps the folder of its first use for the whole
    // process: call this from initTestCase with a folder that outlives the
    // tests, before anything logs.
    static bool pinFolder(const QString& folder)
    {
        qputenv("VIMSEL_DATA_DIR", folder.toUtf8());
        diagnosticLog(QStringLiteral("test log"));
        DiagnosticLog::shared().flush();
        return DiagnosticLog::shared().filePath().startsWith(folder);
    }

private:
    static qint64 end()
    {
        DiagnosticLog::shared().flush();
        return QFileInfo(DiagnosticLog::shared().filePath()).size();
    }

    static QStringList messagesFrom(qint64 offset)
    {
        DiagnosticLog::shared().flush();
        QFile file(DiagnosticLog::shared().filePath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return {};
        QStringList out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                out.append(QString::fromUtf8(line).section(QLatin1Char(' '), 1));
        }
        return out;
    }

    qint64 m_from = 0;
};

} // namespace vimsel::test
