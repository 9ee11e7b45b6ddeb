#pragma once

#include "settingsui/api/SettingsNavigation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the shell's windows draw: their background, and the settings page
// they show.
class WindowLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)

public:
    explicit WindowLook(SettingsNavigation* navigation = nullptr, bool dark = false,
                        QObject* parent = nullptr);

    // sRGB (251, 251, 248) light, (22, 22, 29) dark; the shell draws light.
    QColor background() const;
    // "Home", "Permissions", …
    QString pageTitle() const;

Q_SIGNALS:
    void pageChanged();

private:
    QPointer<SettingsNavigation> m_navigation;
    bool m_dark;
};

} // namespace vimsel
