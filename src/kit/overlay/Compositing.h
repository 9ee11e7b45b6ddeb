#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace vimsel {

class OverlayPresenter;

// Whether a compositor blends the window an item is in: shadows, dim layers
// and other soft, half-clear drawing show only then (without one they would
// show black). True in a window without an overlay presenter.
class CompositingAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit CompositingAttached(QObject* object);

    bool active() const { return m_active; }

Q_SIGNALS:
    void activeChanged();

private:
    void follow(QQuickWindow* window);
    void update();

    QPointer<OverlayPresenter> m_presenter;
    QMetaObject::Connection m_following;
    bool m_active = true;
};

// `Compositing.active` on any item of an overlay (import Vimsel.Kit).
class Compositing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only: Compositing.active")
    QML_ATTACHED(CompositingAttached)

public:
    static CompositingAttached* qmlAttachedProperties(QObject* object);
    // The same for an item made in C++.
    static CompositingAttached* of(QQuickItem* item);
};

} // namespace vimsel
