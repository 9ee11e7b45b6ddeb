#pragma once

#include <QColor>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The welcome's dotted paper: dots of 2.4 on a 28 grid from (14, 14) on the
// paper's colour. One row of the grid is drawn into a texture that every
// row of the paper shows, so a new paper draws no more than that row.
class WelcomePaper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(QColor dots READ dots WRITE setDots NOTIFY dotsChanged)

public:
    static constexpr int cell = 28;
    static constexpr double dotRadius = 1.2;

    explicit WelcomePaper(QQuickItem* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);
    QColor dots() const { return m_dots; }
    void setDots(const QColor& dots);

    // One row of the grid, `width` points wide, at `ratio` device pixels a point.
    static QImage row(double width, double ratio, const QColor& fill, const QColor& dots);

Q_SIGNALS:
    void fillChanged();
    void dotsChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QColor m_fill = Qt::white;
    QColor m_dots = Qt::gray;
    // What the paper's nodes were made for.
    QColor m_drawnFill;
    QColor m_drawnDots;
    QSizeF m_drawnSize;
    double m_drawnRatio = 0;
};

} // namespace vimsel
