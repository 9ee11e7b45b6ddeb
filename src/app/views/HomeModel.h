#pragma once

#include "app/StatusMenuModel.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

// What the home window shows: the status line and the menu's commands as
// buttons, so that Vimsel stays usable where the desktop has no tray. While
// the window is shown and a meeting records, the status line's time
// advances every second.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit HomeModel(QObject* parent = nullptr);

    std::function<QList<MenuRow>()> buildMenu;
    std::function<void(const MenuRow&)> onPick;

    QString status() const { return m_status; }
    QString note() const { return m_note; }
    QString message() const { return m_message; }
    // Each row: "title", "label" (the title, after a check mark when
    // checked: a checked row is marked, never drawn as selected), "detail",
    // "enabled", "checked", "section" (the submenu it belongs to, empty at
    // the top).
    QVariantList rows() const;

    // Without a tray the window is the only way in: its note says how to
    // come back after closing it.
    void setTrayMissing(bool missing);
    bool trayMissing() const { return m_trayMissing; }
    void showMessage(const QString& text);
    // The window is up (not hidden, not minimised).
    void setShown(bool shown);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void pick(int index);

Q_SIGNALS:
    void changed();
    void messageChanged();

private:
    void setNote(const QString& note);
    void updateTicking();

    QString m_status;
    QString m_note;
    QString m_message;
    bool m_trayMissing = false;
    bool m_shown = false;
    bool m_recording = false;
    QTimer m_tick;
    QList<MenuRow> m_entries;
    QList<QString> m_sections;
};

} // namespace vimsel
