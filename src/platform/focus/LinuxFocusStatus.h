#pragma once

#include "platform/ChildProcess.h"
#include "platform/FocusStatus.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <vector>


namespace vimsel::platform {

// Do-not-disturb on Linux desktops: KDE's notification inhibition (the
// "Inhibited" property of org.freedesktop.Notifications), else GNOME's
// org.gnome.desktop.notifications show-banners read with gsettings. Every
// read is asynchronous: isFocused() answers with the latest reading and
// change notices keep it current. Nothing is asked of the desktop before
// requestAuthorization(), which has no one to ask here and resolves as
// granted once the first reading is in.
class LinuxFocusStatus final : public QObject, public FocusStatus {
    Q_OBJECT

public:
    explicit LinuxFocusStatus(QObject* parent = nullptr);
    LinuxFocusStatus(QDBusConnection bus, QString gsettingsProgram, QObject* parent = nullptr);
    ~LinuxFocusStatus() override;

    Authorization authorizationStatus() override;
    void requestAuthorization(std::function<void(Authorization)> completion) override;
    std::optional<bool> isFocused() override;

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    enum class Source { None, Notifications, GSettings };

    void probe();
    void readInhibited(bool probing);
    void probeGSettings();
    void startGSettingsMonitor();
    void finishProbe(Source source, std::optional<bool> focused);

    QDBusConnection m_bus;
    QString m_gsettings;
    Authorization m_authorization = Authorization::NotDetermined;
    Source m_source = Source::None;
    std::optional<bool> m_focused;
    bool m_probing = false;
    bool m_reading = false;
    bool m_watchingSignals = false;
    QPointer<ChildProcess> m_monitor;
    std::vector<std::function<void(Authorization)>> m_waiting;
};

} // namespace vimsel::platform
