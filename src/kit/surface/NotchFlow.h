#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Lays its children out in wrapping, left-aligned rows. Its implicit height
// follows its width; without a width, everything stays on one row.
class NotchFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit NotchFlow(QQuickItem* parent = nullptr);

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    double m_spacing = 8;
};

} // namespace vimsel
