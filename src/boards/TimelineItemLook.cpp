#include "boards/TimelineItemLook.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/TimelineSlots.h"

#include <QStringList>

#include <algorithm>

namespace vimsel {

TimelineItemLook::TimelineItemLook(BoardMotion& motion, const BoardMetrics& metrics, QList<Board::Tile> tiles,
                                   double width, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_source(std::move(tiles))
{
    const double s = metrics.scale;
    const int n = int(m_source.size());
    const QFont subFont = BoardFonts::system(13 * s, FontWeight::Regular);
    QList<double> preferred;
    QList<double> minimum;
    QList<QFont> titleFonts;
    QStringList spoken;
    for (const Board::Tile& tile : m_source) {
        const QFont title = tile.big ? BoardFonts::system(16 * s, FontWeight::Heavy)
                                     : BoardFonts::system(15 * s, FontWeight::Bold);
        titleFonts << title;
        const double sub = tile.sub ? BoardFonts::width(*tile.sub, subFont) + 2 : 0;
        preferred << std::max(BoardFonts::width(tile.text, title) + 2, sub);
        minimum << std::max(BoardFonts::widestWord(tile.text, title) + 2,
                            tile.sub ? BoardFonts::widestWord(*tile.sub, subFont) + 2 : 0.0);
        spoken << (tile.sub ? tile.text + QStringLiteral(", ") + *tile.sub : tile.text);
    }
    m_accessible = spoken.join(QStringLiteral("; "));
    const QList<TimelineSlots::Slot> slots = TimelineSlots::layout(preferred, minimum, width, 6);

    // Label heights, then the two rows around the line.
    QList<double> heights;
    QList<double> titleHeights;
    for (int i = 0; i < n && i < slots.size(); ++i) {
        const double titleHeight = BoardFonts::height(m_source[i].text, titleFonts[i], slots[i].width, 0);
        titleHeights << titleHeight;
        heights << titleHeight
                       + (m_source[i].sub ? 2 * s + BoardFonts::height(*m_source[i].sub, subFont, slots[i].width, 0)
                                          : 0);
    }
    const bool twoRows = n >= 7;
    const auto above = [twoRows](int i) { return twoRows && i % 2 == 1; };
    double upper = 0;
    double lower = 0;
    for (int i = 0; i < heights.size(); ++i)
        (above(i) ? upper : lower) = std::max(above(i) ? upper : lower, heights[i]);
    m_bandY = 4 * s + (twoRows ? upper + 8 * s : 0);
    const double lowerY = m_bandY + 18 * s + 8 * s;
    m_height = lowerY + lower + 4 * s;

    for (int i = 0; i < heights.size(); ++i) {
        int align = Qt::AlignHCenter;
        if (n >= 2 && i == 0)
            align = Qt::AlignLeft;
        else if (n >= 2 && i == n - 1)
            align = Qt::AlignRight;
        m_labels << QVariantMap{
            {"x", slots[i].left},
            {"y", above(i) ? m_bandY - 8 * s - heights[i] : lowerY},
            {"width", slots[i].width},
            {"height", heights[i]},
            {"title", m_source[i].text},
            {"sub", m_source[i].sub.value_or(QString())},
            {"titleFont", titleFonts[i]},
            {"subFont", subFont},
            {"titleHeight", titleHeights[i]},
            {"align", align},
            {"index", i},
        };
    }
    for (int i = 0; i < n; ++i) {
        const Board::Tile& tile = m_source[i];
        const ColorFamily tone = tile.big ? ColorFamily::red : BoardColors::toneOf(tile.color);
        m_dots << QVariantMap{
            {"x", TimelineSlots::dot(i, n, width)},
            {"y", m_bandY + 9 * s},
            {"size", (tile.big ? 17 : 12) * s},
            {"color", BoardColors::tileInk(tone)},
            {"index", i},
        };
    }
}

double TimelineItemLook::progress(double) const
{
    return BoardMotion::eased(TimingCurve::easeInEaseOut(), drawSeconds, elapsed());
}

bool TimelineItemLook::reached(int index, double time) const
{
    const int n = int(m_source.size());
    return progress(time) >= double(index) / std::max(n - 1, 1) - 0.01;
}

} // namespace vimsel
