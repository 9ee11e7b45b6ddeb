#include "store/UserFolders.h"

#include "store/SafeFileReader.h"

#include <QDir>
#include <QRegularExpression>

namespace vimsel {

QString UserFolders::folder(const QString& key, const QString& fallback)
{
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    const SafeFileReader::Result read = SafeFileReader::read(config + QStringLiteral("/user-dirs.dirs"), 64 * 1024);
    if (read.isRead()) {
        const QRegularExpression entry(QStringLiteral(R"re(^\s*%1\s*=\s*"([^"]*)"\s*$)re")
                                           .arg(QRegularExpression::escape(key)),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch found = entry.match(QString::fromUtf8(read.bytes));
        QString value = found.hasMatch() ? found.captured(1) : QString();
        if (value.startsWith(QStringLiteral("$HOME")))
            value = home + value.mid(5);
        if (QDir::isAbsolutePath(value) && QDir::cleanPath(value) != QDir::cleanPath(home))
            return QDir::cleanPath(value);
    }
    return QDir(home).filePath(fallback);
}

} // namespace vimsel
