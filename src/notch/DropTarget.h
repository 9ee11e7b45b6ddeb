#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

// What one drop panel over a notch shows and does: it lights up while
// files hover and hands dropped file URLs on, in their order. It is armed
// while another program's drag may drop on it.
class DropTarget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drop targets")
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)

public:
    explicit DropTarget(QObject* parent = nullptr);

    bool hovering() const { return m_hovering; }
    bool armed() const { return m_armed; }
    void setArmed(bool armed);
    std::function<void()> onEnter;
    std::function<void(const QList<QUrl>&)> onFiles;
    std::function<void()> onEnd;

    // A drag carrying file URLs entered the panel, or left it (it may
    // come back before the button goes up).
    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();
    // True (the drop was taken) when at least one URL is a local file.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

Q_SIGNALS:
    void hoveringChanged();
    void armedChanged();

private:
    void setHovering(bool hovering);
    bool m_hovering = false;
    bool m_armed = false;
};

} // namespace vimsel
