#pragma once

#include <QDBusVariant>
#include <QObject>

namespace vimsel {

// The desktop's appearance settings, read from the desktop portal without
// waiting: whether menus are drawn dark, and whether animations are off
// (Reduce Motion). Until the portal answers: light, with motion.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    explicit DesktopSettings(QObject* parent = nullptr);

    bool prefersDark() const { return m_dark; }

    // What a portal value means; public for tests.
    static bool darkFromColorScheme(const QVariant& value);
    static bool reduceMotionFromAnimations(const QVariant& value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    bool m_dark = false;
};

} // namespace vimsel
