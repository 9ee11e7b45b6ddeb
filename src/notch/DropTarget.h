#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

// What one drop panel over a notch shows and does: it lights up while
// files hover and hands dropped file URLs on, in their order.
class DropTarget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drop targets")
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)

public:
    explicit DropTarget(QObject* parent = nullptr);

    bool hovering() const { return m_hovering; }
    std::function<void()> onEnter;
    std::function<void(const QList<QUrl>&)> onFiles;
    std::function<void()> onEnd;

    // A drag carrying file URLs entered the panel.
    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();
    // True (the drop was taken) when at least one URL is a local file.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

Q_SIGNALS:
    void hoveringChanged();

private:
    void setHovering(bool hovering);
    bool m_hovering = false;
};

} // namespace vimsel
