/*
 * Copies the store's list files into a backups folder, moves store files that could not be read
 * there too, and trims both kinds to a fixed count. The age of an entry is taken from the time
 * stamp in its name, not from the file system, so the name format and the sorting depend on each
 * other. Both ways in make the folder first and trim last. The object holds just the data folder's
 * path, so a temporary instance works as well as a kept one.
 */
#include "store/StoreBackups.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <utility>

namespace vimsel {

namespace {
const QStringList& listNames()
{
    static const QStringList names{QStringLiteral("meetings"), QStringLiteral("recordings")};
    return names;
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
    // The C locale keeps digits the same whatever the user's language, and fixed-width fields from
    // year down to second make text order equal time order, which prune() needs.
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

void StoreBackups::backup(const QString& reason, const QDateTime& now) const
{
    ensureFolder();
    const QString stamp = timeStamp(now);
    for (const QString& list : listNames()) {
        QFile source(QDir(m_directory).filePath(list + QStringLiteral(".json")));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = source.readAll();
        // A bare [] is 2 bytes: copying it would push a useful backup out of the kept ones.
        if (bytes.size() <= 2)
            continue;
        const QString name = fileName(list, stamp, reason);
        QFile copy(QDir(folder()).filePath(name));
        // The mode is narrowed while the copy is still empty, so the content goes in only once the
        // file is the owner's alone. A failure is logged and the loop goes on with the next list.
        const bool written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            && copy.write(bytes) == bytes.size();
        if (!written)
            diagnosticLog(QStringLiteral("store: could not write the backup ") + name);
    }
    prune();
}

void StoreBackups::prune() const
{
    QDir dir(folder());
    QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), std::greater<QString>());
    for (const QString& list : listNames()) {
        // The dash keeps files moved aside out of this count: "meetings.json.unreadable-..." does
        // not start with "meetings-".
        const QString prefix = list + QLatin1Char('-');
        int seen = 0;
        for (const QString& entry : entries) {
            if (!entry.startsWith(prefix))
                continue;
            if (++seen > keptPerList)
                dir.remove(entry);
        }
    }
}

bool StoreBackups::keepUnreadable(const QString& filePath, const QDateTime& now) const
{
    if (!QFileInfo::exists(filePath))
        return true;
    ensureFolder();
    const QString base = QDir(folder()).filePath(
        QFileInfo(filePath).fileName() + QStringLiteral(".unreadable-") + timeStamp(now));
    QString target = base;
    // QFile::rename does not overwrite, so a name taken within the same second gets a number: the
    // second file ends in "-2", the third in "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(filePath, target))
        return false;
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
        // The stamp is 19 characters, a dash follows, and the number starts at 20:
        // "2025-03-14_09-26-53-2" gives 2, and no number counts as 1. Comparing numbers puts copy
        // 10 after copy 9, which text order would not.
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
