#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>

namespace vimsel {

// A filled path (even-odd), optionally outlined: the spotlight's dimming and
// the ring's dot.
class MarkShape final : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    MarkShape(const QPainterPath& path, const QColor& fill, const QColor& stroke, double strokeWidth,
              QQuickItem* parent);
    void paint(QPainter* painter) override;
    QPainterPath drawnOutline() const override;
    const QColor& fill() const { return m_fill; }

private:
    QPainterPath m_path;
    QColor m_fill;
    QColor m_stroke;
    double m_strokeWidth;
};

// A round number badge: large in the pen fill with a white rim, small in
// white with an ink rim.
class MarkBadge final : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    MarkBadge(qint64 number, bool small, const QString& inkName, QQuickItem* parent);
    void paint(QPainter* painter) override;
    QPainterPath drawnOutline() const override;
    QString text() const { return m_text; }
    bool small() const { return m_small; }

private:
    QString m_text;
    bool m_small;
    QColor m_fill;
    QColor m_border;
    QColor m_digits;
};

// A dark pill with an ink dot and up to 40 characters of plain text.
class MarkTag final : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    MarkTag(const QString& label, const QString& inkName, QQuickItem* parent);
    void paint(QPainter* painter) override;
    QPainterPath drawnOutline() const override;
    QString text() const { return m_text; }

private:
    QString m_text;
    QFont m_font;
    QColor m_ink;
};

} // namespace vimsel
