#include "server/setup/ExtensionCopy.h"

#include "server/ExtensionManifest.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vimsel {

namespace {
const QString manifestName = QStringLiteral("manifest.json");
constexpr qint64 manifestCap = 1024 * 1024;
constexpr unsigned readableMode = 0644;
// Every item of a folder, odd kinds too, so that they stop the copy.
constexpr QDir::Filters listed = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// A folder inside the program, which the user cannot be shown.
bool insideProgram(const QString& folder)
{
    return folder.startsWith(u':');
}

// The copy's version: empty when its manifest is missing, a link, not a
// JSON object or without a string "version".
QString copyVersion(const QString& folder)
{
    const SafeFileReader::Result read = SafeFileReader::read(folder + u'/' + manifestName, manifestCap);
    if (!read.isRead())
        return QString();
    return QJsonDocument::fromJson(read.bytes).object().value(QLatin1String("version")).toString();
}

// Removes whatever stands at the path; a link goes, never what it points to.
bool removeItem(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed && error)
        *error = QStringLiteral("couldn't remove ") + path;
    return removed;
}

bool copyItem(const QString& from, const QString& to, QString* error)
{
    const QFileInfo info(from);
    if (info.isDir()) {
        if (!QDir().mkdir(to)) {
            *error = QStringLiteral("couldn't create ") + to;
            return false;
        }
        const QStringList names = QDir(from).entryList(listed);
        for (const QString& name : names)
            if (!copyItem(from + u'/' + name, to + u'/' + name, error))
                return false;
        return true;
    }
    // A link to nowhere, a FIFO or a socket is not part of an extension.
    QFile source(from);
    if (!info.isFile() || !source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("couldn't read ") + from;
        return false;
    }
    return SafeFileWriter::write(to, source.readAll(), readableMode, error);
}
} // namespace

ExtensionCopy::ExtensionCopy(Folders folders, std::function<void(const QString& folder)> giveIcon)
    : m_folders(std::move(folders))
    , m_giveIcon(std::move(giveIcon))
{
}

ExtensionCopy::Folders ExtensionCopy::appFolders(const QString& dataFolder)
{
    return {ExtensionManifest::shippedFolder(), dataFolder + QStringLiteral("/ChromeExtension"),
            QStringLiteral(VIMSEL_EXTENSION_SOURCE)};
}

const QString& ExtensionCopy::resourceVersion()
{
    if (!m_versionRead) {
        m_versionRead = true;
        m_resourceVersion = ExtensionManifest::read(m_folders.resource + u'/' + manifestName).version;
    }
    return m_resourceVersion;
}

QString ExtensionCopy::extensionFolder() const
{
    if (QFileInfo(m_folders.copy + u'/' + manifestName).isFile())
        return m_folders.copy;
    if (!insideProgram(m_folders.resource) && QFileInfo(m_folders.resource).isDir())
        return m_folders.resource;
    if (!m_folders.development.isEmpty() && QFileInfo(m_folders.development).isDir())
        return m_folders.development;
    // Where the folder will be once a refresh succeeds.
    return m_folders.copy;
}

void ExtensionCopy::refreshCopy()
{
    if (!QFileInfo(m_folders.resource).isDir() || resourceVersion().isEmpty())
        return;
    if (copyVersion(m_folders.copy) != resourceVersion()) {
        QString error;
        if (copyAll(&error)) {
            diagnosticLog(QStringLiteral("extension: copy updated to ") + resourceVersion());
        } else {
            // Never through a link in the copy's place.
            if (!QFileInfo(m_folders.copy).isSymLink())
                QFile::remove(m_folders.copy + u'/' + manifestName);
            diagnosticLog(QStringLiteral("extension: couldn't update the copy: ") + error);
        }
    }
    // Every time, also when nothing was copied; never through a link.
    const QFileInfo copy(m_folders.copy);
    if (m_giveIcon && copy.isDir() && !copy.isSymLink())
        m_giveIcon(m_folders.copy);
}

bool ExtensionCopy::copyAll(QString* error)
{
    const QFileInfo copy(m_folders.copy);
    if (copy.isSymLink() || (copy.exists() && !copy.isDir())) {
        *error = m_folders.copy + QStringLiteral(" is not a folder");
        return false;
    }
    if (!QDir().mkpath(m_folders.copy)) {
        *error = QStringLiteral("couldn't create ") + m_folders.copy;
        return false;
    }
    if (!removeItem(m_folders.copy + u'/' + manifestName, error))
        return false;
    QStringList names = QDir(m_folders.resource).entryList(listed, QDir::Unsorted);
    names.removeAll(manifestName);
    names.append(manifestName);
    for (const QString& name : std::as_const(names)) {
        const QString target = m_folders.copy + u'/' + name;
        if (!removeItem(target, error) || !copyItem(m_folders.resource + u'/' + name, target, error))
            return false;
    }
    return true;
}

} // namespace vimsel
