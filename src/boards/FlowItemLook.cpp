#include "boards/FlowItemLook.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

struct Tile {
    QVariantMap entry;
    double height = 0;
};

Tile tileOf(const Board::Tile& tile, double width, double s)
{
    const ColorFamily tone = BoardColors::toneOf(tile.color);
    const double padX = (tile.big ? 18 : 14) * s;
    const double padY = (tile.big ? 14 : 12) * s;
    const QFont font = tile.big ? BoardFonts::system(18 * s, FontWeight::Bold, -0.3 * s)
                                : BoardFonts::system(15 * s, FontWeight::Semibold, -0.3 * s);
    const QFont subFont = BoardFonts::system(13 * s, FontWeight::Regular, -0.1 * s);
    const double inner = std::max(1.0, width - 2 * padX);
    const double textHeight = BoardFonts::height(tile.text, font, inner, 1.5 * s, 4);
    const double subHeight = tile.sub ? BoardFonts::height(*tile.sub, subFont, inner, 0, 4) : 0;
    const double content = textHeight + (tile.sub ? 3 * s + subHeight : 0);
    Tile out;
    out.height = std::max((tile.big ? 72 : 56) * s, content + 2 * padY);
    double border = 0;
    QColor borderColor = Qt::transparent;
    if (tile.big) {
        border = 2;
        borderColor = SheetInk::board().text;
    } else if (tone == ColorFamily::grey) {
        border = 1;
        borderColor = SheetInk::board().lineStrong;
    }
    out.entry = QVariantMap{
        {"width", width},
        {"height", out.height},
        {"text", tile.text},
        {"sub", tile.sub.value_or(QString())},
        {"font", font},
        {"subFont", subFont},
        {"lineHeight", BoardFonts::lineHeight(font, 1.5 * s)},
        {"subLineHeight", BoardFonts::lineHeight(subFont, 0)},
        {"textHeight", textHeight},
        {"fill", BoardColors::tileFill(tone)},
        {"ink", SheetInk::board().text},
        {"subInk", BoardColors::tileSmallInk(tone)},
        {"border", border},
        {"borderColor", borderColor},
        {"radius", 12 * s},
        {"padX", padX},
        {"padY", padY},
    };
    return out;
}

} // namespace

FlowItemLook::FlowItemLook(BoardMotion& motion, const BoardMetrics& metrics, QList<Board::Tile> tiles, double width,
                           QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_source(std::move(tiles))
{
    const double s = metrics.scale;
    const QList<QList<int>> rows = BoardLayout::flowRows(m_source, width / s);
    const double gap = 6 * s;
    const double arrow = 18 * s;
    const qsizetype k = rows.isEmpty() ? 1 : rows.first().size();
    m_tileWidth = std::floor((width - (arrow + 2 * gap) * double(k - 1)) / double(k));
    double y = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<int>& row = rows[r];
        if (r > 0) {
            m_arrows << QVariantMap{{"x", (width - arrow) / 2}, {"y", y}, {"size", arrow}, {"down", true}};
            m_arrowDelayIndex << row.first();
            y += arrow + 8 * s;
        }
        QList<Tile> made;
        double rowHeight = 0;
        for (int index : row) {
            made << tileOf(m_source[index], m_tileWidth, s);
            rowHeight = std::max(rowHeight, made.last().height);
        }
        const double rowWidth = double(row.size()) * m_tileWidth + double(row.size() - 1) * (arrow + 2 * gap);
        double x = (width - rowWidth) / 2;
        for (qsizetype t = 0; t < row.size(); ++t) {
            if (t > 0) {
                m_arrows << QVariantMap{
                    {"x", x + gap}, {"y", y + (rowHeight - arrow) / 2}, {"size", arrow}, {"down", false}};
                m_arrowDelayIndex << row[t];
                x += arrow + 2 * gap;
            }
            QVariantMap entry = made[t].entry;
            entry.insert(QStringLiteral("x"), x);
            entry.insert(QStringLiteral("y"), y + (rowHeight - made[t].height) / 2);
            m_tiles << entry;
            x += m_tileWidth;
        }
        y += rowHeight + 8 * s;
    }
    m_height = rows.isEmpty() ? 0 : y - 8 * s;
}

double FlowItemLook::tileReveal(int index, double) const
{
    return BoardMotion::spring(0.4, 0.75, elapsed() - tileStagger * index);
}

double FlowItemLook::arrowOpacity(int index, double) const
{
    const int delayIndex = index >= 0 && index < m_arrowDelayIndex.size() ? m_arrowDelayIndex[index] : 0;
    return BoardMotion::eased(TimingCurve::easeOut(), 0.3, elapsed() - tileStagger * delayIndex);
}

double FlowItemLook::entranceSeconds() const
{
    return tileStagger * double(m_source.size()) + 1.5;
}

} // namespace vimsel
