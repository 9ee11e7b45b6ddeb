#pragma once

#include "boards/ItemLook.h"
#include "boards/api/Board.h"

#include <QVariantList>

namespace vimsel {

// Values as horizontal bars: a label, a bar as long as its share of the
// largest value and the value after it; the bars grow row after row.
class BarsItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    // Each row: y, height, label, labelFont, labelInk, labelHeight, lineHeight,
    // valueText, valueFont, barColor, full (the grown bar's width).
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    Q_PROPERTY(double labelColumn READ labelColumn CONSTANT)
    Q_PROPERTY(double barsX READ barsX CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

public:
    BarsItemLook(BoardMotion& motion, const BoardMetrics& metrics, Board::Bars bars, double width,
                 QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    const QVariantList& rows() const { return m_rows; }
    double labelColumn() const { return m_labelColumn; }
    double barsX() const { return m_labelColumn + 12 * scale(); }
    double longestBar() const { return m_longest; }
    QString accessibleName() const { return m_accessible; }

    // Row i's growth, 0 to 1 (it may overshoot).
    Q_INVOKABLE double grown(int index, double time) const;
    // Row i's bar width now.
    Q_INVOKABLE double barWidth(int index, double time) const;

    static constexpr double rowStagger = 0.1;

protected:
    double entranceSeconds() const override { return rowStagger * double(m_source.rows.size()) + 2; }

private:
    Board::Bars m_source;
    QVariantList m_rows;
    QList<double> m_full;
    double m_labelColumn = 0;
    double m_longest = 40;
    double m_height = 0;
    QString m_accessible;
};

} // namespace vimsel
