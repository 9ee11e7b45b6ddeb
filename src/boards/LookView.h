#pragma once

#include "boards/ItemLook.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Paints a look that draws itself (a written text, a chart, ruled paper)
// at its own size, and tells it where the pointer hovers.
class LookView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ItemLook* look READ look WRITE setLook NOTIFY lookChanged)

public:
    explicit LookView(QQuickItem* parent = nullptr);

    ItemLook* look() const { return m_look; }
    void setLook(ItemLook* look);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

protected:
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void fit();

    QPointer<ItemLook> m_look;
    QMetaObject::Connection m_changed;
};

} // namespace vimsel
