#pragma once

#include "app/StatusItem.h"
#include "app/TrayInk.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace vimsel {

// The status item in the system tray: the mark of the current state and a
// menu emptied and built anew each time it opens. Where the tray cannot
// show a custom row (a tray that draws the menu itself), the status line
// falls back to its plain text.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

public:
    // `darkMenu` tells whether the desktop draws menus dark now; `ink` how
    // the images show on the panel now (by default the palette's text colour).
    explicit TrayStatusItem(std::function<bool()> darkMenu = {}, std::function<TrayInk()> ink = {},
                            QObject* parent = nullptr);
    ~TrayStatusItem() override;

    void setState(OrbMark::MenuBarState state) override;
    bool available() const override;

    // A short notice in the tray's bubble.
    void notify(const QString& text);

    QMenu& menu() { return m_menu; }
    const QSystemTrayIcon& icon() const { return m_tray; }
    // Empties the menu and fills it from `buildMenu`.
    void rebuild();

    // Draws the current state again, for a panel that changed its looks.
    void refreshInk();

private:
    void fill(QMenu& menu, const QList<MenuRow>& rows);

    QSystemTrayIcon m_tray;
    QMenu m_menu;
    std::function<bool()> m_darkMenu;
    std::function<TrayInk()> m_ink;
    OrbMark::MenuBarState m_state = OrbMark::MenuBarState::Ready;
};

} // namespace vimsel
