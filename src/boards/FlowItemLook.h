#pragma once

#include "boards/ItemLook.h"
#include "boards/api/Board.h"

#include <QVariantList>

namespace vimsel {

// A flow's steps as tiles in rows, an arrow between the tiles of a row and
// one down between rows; the tiles spring in one after another.
class FlowItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    // Each tile: x, y, width, height, text, sub, font, subFont, lineHeight,
    // subLineHeight, fill, ink, subInk, border, borderColor, radius, padX,
    // padY, textHeight.
    Q_PROPERTY(QVariantList tiles READ tiles CONSTANT)
    // Each arrow: x, y, size, down.
    Q_PROPERTY(QVariantList arrows READ arrows CONSTANT)
    Q_PROPERTY(double tileWidth READ tileWidth CONSTANT)

public:
    FlowItemLook(BoardMotion& motion, const BoardMetrics& metrics, QList<Board::Tile> tiles, double width,
                 QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    const QVariantList& tiles() const { return m_tiles; }
    const QVariantList& arrows() const { return m_arrows; }
    double tileWidth() const { return m_tileWidth; }

    // Tile i's entrance, 0 to 1 (it may overshoot): its scale runs from
    // 0.85 and its opacity from 0.
    Q_INVOKABLE double tileReveal(int index, double time) const;
    Q_INVOKABLE double arrowOpacity(int index, double time) const;

    static constexpr double tileStagger = 0.12;

protected:
    double entranceSeconds() const override;

private:
    QList<Board::Tile> m_source;
    QVariantList m_tiles;
    QVariantList m_arrows;
    QList<int> m_arrowDelayIndex;
    double m_tileWidth = 0;
    double m_height = 0;
};

} // namespace vimsel
