#include "store/StoreBackups.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <sys/stat.h>

namespace vimsel {

namespace {
const QStringList& listNames()
{
    static const QStringList names{QStringLiteral("meetings"), QStringLiteral("recordings")};
    return names;
}

// Whether anything, even a dangling link, stands at the path.
bool entryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
} // namespace

StoreBackups::StoreBackups(QString directory)
    : m_directory(std::move(directory))
{
}

QString StoreBackups::folder() const
{
    return QDir(m_directory).filePath(QStringLiteral("backups"));
}

QString StoreBackups::timeStamp(const QDateTime& localTime)
{
    return QLocale::c().toString(localTime, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

QString StoreBackups::fileName(const QString& list, const QString& stamp, const QString& reason)
{
    return list + QLatin1Char('-') + stamp + QLatin1Char('-') + reason + QStringLiteral(".json");
}

bool StoreBackups::ensureFolder() const
{
    return ensurePrivateFolder(folder());
}

QString StoreBackups::newestBackup(const QString& list) const
{
    const QStringList names = QDir(folder()).entryList({list + QStringLiteral("-*.json")}, QDir::Files,
                                                       QDir::Name | QDir::Reversed);
    return names.isEmpty() ? QString() : QDir(folder()).filePath(names.first());
}

void StoreBackups::backup(const QString& reason, const QDateTime& now) const
{
    ensureFolder();
    const QString stamp = timeStamp(now);
    for (const QString& list : listNames()) {
        const qint64 limit = list == QLatin1String("meetings") ? StoreFile::meetingsByteLimit
                                                               : StoreFile::recordingsByteLimit;
        const QString path = QDir(m_directory).filePath(list + QStringLiteral(".json"));
        // Nothing changed since the newest copy: no new one.
        const QString newest = newestBackup(list);
        if (!newest.isEmpty() && SafeFileReader::sameContent(path, newest))
            continue;
        const SafeFileReader::Result source = SafeFileReader::read(path, limit);
        if (!source.isRead() || source.bytes.size() <= 2)
            continue;
        const QString name = fileName(list, stamp, reason);
        QString error;
        if (!SafeFileWriter::write(QDir(folder()).filePath(name), source.bytes, SafeFileWriter::privateMode, &error))
            diagnosticLog(QStringLiteral("store: could not write the backup ") + name + QStringLiteral(" (") + error
                          + QLatin1Char(')'));
    }
    prune();
}

void StoreBackups::prune() const
{
    static const QRegularExpression leftoverCopy(QStringLiteral("\\.json\\.[A-Za-z0-9]{6}$"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    QDir dir(folder());
    QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), std::greater<QString>());
    for (const QString& list : listNames()) {
        const QString prefix = list + QLatin1Char('-');
        int seen = 0;
        for (const QString& entry : entries) {
            if (!entry.startsWith(prefix))
                continue;
            // A copy cut short before its rename ("<backup>.json.XXXXXX").
            if (leftoverCopy.match(entry).hasMatch())
                dir.remove(entry);
            else if (++seen > keptPerList)
                dir.remove(entry);
        }
    }
    for (const QString& entry : entries)
        SafeFileReader::makePrivate(dir.filePath(entry));
}

bool StoreBackups::keepUnreadable(const QString& filePath, const QDateTime& now) const
{
    if (!entryExists(filePath))
        return true;
    ensureFolder();
    const QString base = QDir(folder()).filePath(
        QFileInfo(filePath).fileName() + QStringLiteral(".unreadable-") + timeStamp(now));
    QString target = base;
    for (int n = 2; entryExists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // A link moves as the link itself; its target is never touched.
    if (std::rename(QFile::encodeName(filePath).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    SafeFileReader::makePrivate(target);
    diagnosticLog(QStringLiteral("store: ") + QFileInfo(filePath).fileName()
                  + QStringLiteral(" could not be read; moved it to backups/") + QFileInfo(target).fileName());
    pruneUnreadable();
    return true;
}

void StoreBackups::pruneUnreadable() const
{
    static const QString marker = QStringLiteral(".unreadable-");
    // Newest first: by the time stamp, then by the number of a same-second copy.
    const auto key = [](const QString& name) {
        const QString rest = name.mid(name.indexOf(marker) + marker.size());
        const QString stamp = rest.left(19);
        return std::make_pair(stamp, rest.size() > 20 ? rest.mid(20).toInt() : 1);
    };
    QDir dir(folder());
    QStringList entries = dir.entryList({QStringLiteral("*") + marker + QStringLiteral("*")},
                                        QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(),
              [&key](const QString& a, const QString& b) { return key(a) > key(b); });
    for (qsizetype i = keptUnreadable; i < entries.size(); ++i)
        dir.remove(entries[i]);
}

} // namespace vimsel
