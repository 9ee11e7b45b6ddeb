#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace vimsel::test {

// The desktop's file manager as seen on the session bus: records the items
// it was asked to show. Registered on the session bus while it lives.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shownItems;
    QStringList shownFolders;

    // False when the bus refused the name or the object.
    bool registerOnBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_registered = bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                          QDBusConnection::ExportAllSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
        return m_registered;
    }
    ~FileManagerStandIn() override
    {
        if (!m_registered)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shownItems += uris; }
    void ShowFolders(const QStringList& uris, const QString&) { shownFolders += uris; }

private:
    bool m_registered = false;
};

} // namespace vimsel::test
