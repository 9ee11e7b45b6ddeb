#pragma once

#include "boards/ItemLook.h"
#include "boards/api/Board.h"

#include <QColor>
#include <QVariantList>

namespace vimsel {

// Moments as dots on a line, labelled above and below it; a coloured line
// grows over the grey one and the dots and labels fade in as it reaches
// them.
class TimelineItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    // Each label: x, y, width, height, title, sub, titleFont, subFont,
    // titleHeight, align (Qt alignment), index.
    Q_PROPERTY(QVariantList labels READ labels CONSTANT)
    // Each dot: x, y (its centre), size, color, index.
    Q_PROPERTY(QVariantList dots READ dots CONSTANT)
    Q_PROPERTY(double lineY READ lineY CONSTANT)
    Q_PROPERTY(double lineHeight READ lineHeight CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

public:
    TimelineItemLook(BoardMotion& motion, const BoardMetrics& metrics, QList<Board::Tile> tiles, double width,
                     QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    const QVariantList& labels() const { return m_labels; }
    const QVariantList& dots() const { return m_dots; }
    // The top of the band that holds the line, and the line's thickness.
    double lineY() const { return m_bandY + 9 * scale() - lineHeight() / 2; }
    double lineHeight() const { return 3 * scale(); }
    QString accessibleName() const { return m_accessible; }

    // How far the line is drawn, 0 to 1.
    Q_INVOKABLE double progress(double time) const;
    // Whether the line has reached tile i.
    Q_INVOKABLE bool reached(int index, double time) const;

    static constexpr double drawSeconds = 0.9;

protected:
    double entranceSeconds() const override { return drawSeconds + 0.1; }

private:
    QList<Board::Tile> m_source;
    QVariantList m_labels;
    QVariantList m_dots;
    double m_bandY = 0;
    double m_height = 0;
    QString m_accessible;
};

} // namespace vimsel
