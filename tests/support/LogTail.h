#pragma once

#include "store/DiagnosticLog.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// The lines the process-wide diagnostics log receives from the moment the
// tail is made, without their time stamps.
class LogTail {
public:
    LogTail()
    {
        DiagnosticLog::shared().flush();
        m_from = QFileInfo(DiagnosticLog::shared().filePath()).size();
    }

    QStringList lines() const
    {
        DiagnosticLog::shared().flush();
        QFile file(DiagnosticLog::shared().filePath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_from))
            return {};
        QStringList out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                out.append(QString::fromUtf8(line).section(QLatin1Char(' '), 1));
        }
        return out;
    }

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
    qint64 m_from = 0;
};

} // namespace vimsel::test
