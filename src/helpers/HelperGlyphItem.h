#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A helper glyph stroked in one colour, 1.6 grid units wide with round
// caps and joins, in the item's square. `glyph` is the glyph's raw name;
// an unknown one draws nothing.
class HelperGlyphItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HelperGlyphView)
    Q_PROPERTY(QString glyph MEMBER m_glyph NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)

public:
    explicit HelperGlyphItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_glyph;
    QColor m_color = Qt::black;
};

} // namespace vimsel
