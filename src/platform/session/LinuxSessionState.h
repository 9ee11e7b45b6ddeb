#pragma once

#include "platform/SessionState.h"

#include <QDBusObjectPath>
#include <QString>

typedef struct _XDisplay Display;

namespace vimsel::platform {

// logind's PrepareForSleep and our session's LockedHint on the system bus,
// the freedesktop and GNOME screen savers on the session bus, and the X
// server's screen saver and display power for the screens and the idle
// time. Every D-Bus call is asynchronous; until an answer comes the session
// reads as unlocked.
class LinuxSessionState final : public SessionState {
    Q_OBJECT

public:
    // `display`: an X display name; empty for $DISPLAY.
    explicit LinuxSessionState(const QString& display = {}, QObject* parent = nullptr);
    ~LinuxSessionState() override;

    bool locked() const override;
    bool screensAsleep() const override;
    std::optional<double> idleSeconds() const override;

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void screenSaverActive(bool active);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void findSession();
    void watchSession(const QDBusObjectPath& path);
    void readLockedHint();
    void readScreenSaver(const QString& service, const QString& path, const QString& interface);

    Display* m_display = nullptr;
    QString m_sessionPath;
    // None until logind answered for our session.
    std::optional<bool> m_lockedHint;
    bool m_saverActive = false;
};

} // namespace vimsel::platform
