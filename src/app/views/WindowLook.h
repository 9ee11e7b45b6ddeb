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
    Q_PROPERTY(QString heading READ heading NOTIFY pageChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY pageChanged)

public:
    explicit WindowLook(SettingsNavigation* navigation = nullptr, bool dark = false,
                        QObject* parent = nullptr);

    // sRGB (251, 251, 248) light, (22, 22, 29) dark; the shell draws light.
    QColor background() const;
    // The page's title: "Home", "Account", … "Setup" for the permissions page.
    QString pageTitle() const;
    static QString title(SettingsNavigation::Tab tab);
    // What a page not built yet shows: the window's name on its first page
    // (where "Settings…" leads), else the page's title, and a line saying so.
    QString heading() const;
    QString placeholder() const;

Q_SIGNALS:
    void pageChanged();

private:
    QPointer<SettingsNavigation> m_navigation;
    bool m_dark;
};

} // namespace vimsel
