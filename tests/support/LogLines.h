#pragma once

#include "store/DiagnosticLog.h"

#include <QFile>
#include <QStringList>

namespace vimsel::test {

// The messages of the process-wide diagnostics log, without time stamps.
inline QStringList logMessages()
{
    DiagnosticLog::shared().flush();
    QFile file(DiagnosticLog::shared().filePath());
    QStringList messages;
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            messages.append(QString::fromUtf8(line.mid(space + 1)));
    }
    return messages;
}

} // namespace vimsel::test
