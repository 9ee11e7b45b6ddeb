/*
 * Points VIMSEL_DATA_DIR at a temporary folder for the lifetime of the object and gives tests file
 * access inside it. The variable belongs to the whole process, so nested fixtures have to end in
 * reverse order to restore it properly.
 */
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimsel::test {

TempDataFolder::TempDataFolder()
    : m_previous(qgetenv("VIMSEL_DATA_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("VIMSEL_DATA_DIR"))
{
    qputenv("VIMSEL_DATA_DIR", m_dir.path().toUtf8());
}

TempDataFolder::~TempDataFolder()
{
    // A variable that was set but empty is restored as empty, not removed.
    if (m_hadPrevious)
        qputenv("VIMSEL_DATA_DIR", m_previous);
    else
        qunsetenv("VIMSEL_DATA_DIR");
}

void TempDataFolder::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
}

QByteArray TempDataFolder::readFile(const QString& name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool TempDataFolder::empty(const QStringList& keep) const
{
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    bool removed = true;
    for (const QFileInfo& entry : QDir(path()).entryInfoList(everything)) {
        if (keep.contains(entry.fileName()))
            continue;
        // isDir() follows links, so a link to a folder needs the second test to be removed as a
        // link.
        if (entry.isDir() && !entry.isSymLink())
            removed = QDir(entry.filePath()).removeRecursively() && removed;
        else
            removed = QFile::remove(entry.filePath()) && removed;
    }
    return removed;
}

} // namespace vimsel::test
