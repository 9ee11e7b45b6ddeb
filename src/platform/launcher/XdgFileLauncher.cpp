#include "platform/launcher/XdgFileLauncher.h"

#include "platform/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace vimsel::platform {

namespace {

void xdgOpen(const QString& path)
{
    if (path.isEmpty())
        return;
    ChildProcess::openInDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace

void XdgFileLauncher::openWithDefault(const QString& path)
{
    xdgOpen(path);
}

void XdgFileLauncher::showInFolder(const QString& folder, const QString& item)
{
    const QString target = item.isEmpty() ? folder : item;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        item.isEmpty() ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(target).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        xdgOpen(folder);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* done) {
        if (QDBusPendingReply<>(*done).isError())
            xdgOpen(folder);
        done->deleteLater();
    });
}

} // namespace vimsel::platform
