#pragma once

#include "platform/DesktopAppearance.h"

#include <QDBusVariant>

namespace vimsel::platform {

// The appearance settings of the desktop portal (org.freedesktop.appearance
// color-scheme) and GNOME's enable-animations and cursor-size, read asynchronously and
// followed as they change.
class PortalDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT

public:
    explicit PortalDesktopAppearance(QObject* parent = nullptr);

    bool prefersDark() const override { return m_dark; }
    bool reducesMotion() const override { return m_reduceMotion; }
    // GNOME's cursor-size, else XCURSOR_SIZE.
    int cursorSize() const override { return m_cursorSize > 0 ? m_cursorSize : DesktopAppearance::cursorSize(); }

    // What a portal value means; public for tests.
    static bool darkFromColorScheme(const QVariant& value);
    static bool reduceMotionFromAnimations(const QVariant& value);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    bool m_dark = false;
    bool m_reduceMotion = false;
    int m_cursorSize = 0;
};

} // namespace vimsel::platform
