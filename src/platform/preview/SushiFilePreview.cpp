#include "platform/preview/SushiFilePreview.h"

#include "platform/SafeFileOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QUrl>

namespace vimsel::platform {

void SushiFilePreview::show(const QString& file, quint64 window)
{
    if (!SafeFileOpener::isRegularFile(file))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(service), QStringLiteral("ShowFile"));
    call << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) << int(window) << false;
    // Without the previewer the call fails; there is nothing to report.
    QDBusConnection::sessionBus().asyncCall(call, 3000);
}

} // namespace vimsel::platform
