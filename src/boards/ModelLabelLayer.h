#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class ModelItemLook;

// The flat layer above a model's scene: its labels as pills joined to dots
// on the parts. It takes no mouse events, so drags reach the scene.
class ModelLabelLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ModelItemLook* look READ look WRITE setLook NOTIFY lookChanged)

public:
    explicit ModelLabelLayer(QQuickItem* parent = nullptr);

    ModelItemLook* look() const { return m_look; }
    void setLook(ModelItemLook* look);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    QPointer<ModelItemLook> m_look;
};

} // namespace vimsel
