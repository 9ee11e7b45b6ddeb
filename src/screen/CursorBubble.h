#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace vimsel {

// The speech bubble's layout: the whole text is set at once, with only the
// first `revealed` graphemes visible, so words appear without reflow.
struct BubbleLayout {
    QSizeF size;
    QRectF textFrame;

    static BubbleLayout measure(const QString& text);
    static QFont font();
};

// Where the bubble goes beside the cursor, relative to the cursor's centre.
struct BubblePlacement {
    QRectF frame;
    bool up = false;
    bool left = false;

    // `stage` is the stage under the cursor (unbounded without one);
    // `screenTop` the top of the screen containing the cursor, if any.
    static BubblePlacement place(QSizeF size, QPointF position, const QRectF& stage, std::optional<double> screenTop,
                                 double gap);
    // The rounded outline, the corner nearest the cursor tighter.
    QPainterPath outline() const;
};

// Reading time of a bubble: 4 s, or by words when asked.
double bubbleSeconds(const QString& text, bool readingTime);

// The bubble's drawing.
class BubbleItem : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    explicit BubbleItem(QQuickItem* parent = nullptr);
    void setContent(const QString& text, int revealed, const BubblePlacement& placement, const BubbleLayout& layout);
    const QString& text() const { return m_text; }
    int revealed() const { return m_revealed; }
    const BubblePlacement& placement() const { return m_placement; }
    void paint(QPainter* painter) override;
    // The bubble, without its shadow.
    QPainterPath drawnOutline() const override;

private:
    QString m_text;
    int m_revealed = 0;
    BubblePlacement m_placement;
    BubbleLayout m_layout;
};

} // namespace vimsel
