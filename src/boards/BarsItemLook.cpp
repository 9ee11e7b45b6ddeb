#include "boards/BarsItemLook.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/BoardNumbers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vimsel {

BarsItemLook::BarsItemLook(BoardMotion& motion, const BoardMetrics& metrics, Board::Bars bars, double width,
                           QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_source(std::move(bars))
{
    const double s = metrics.scale;
    const SheetInk& ink = SheetInk::board();
    double top = m_source.rows.isEmpty() ? 1 : m_source.rows.first().value;
    for (const Board::Bar& row : m_source.rows)
        top = std::max(top, row.value);
    top = std::max(top, 0.0001);

    QStringList values;
    double valueColumn = m_source.rows.isEmpty() ? 40 : 0;
    for (const Board::Bar& row : m_source.rows) {
        values << BoardNumbers::valueWithUnit(BoardNumbers::valueText(row.value), m_source.unit);
        valueColumn = std::max(valueColumn, BoardFonts::width(values.last(), BoardFonts::system(15 * s, FontWeight::Bold)));
    }
    m_labelColumn = std::round(width * 0.3);
    m_longest = std::max(width - m_labelColumn - 12 * s - 8 * s - valueColumn - 4 * s, 40.0);

    QStringList spoken;
    double y = 0;
    for (qsizetype i = 0; i < m_source.rows.size(); ++i) {
        const Board::Bar& row = m_source.rows[i];
        const ColorFamily tone = BoardColors::toneOf(row.color);
        const bool marked = tone != ColorFamily::blue;
        const QFont labelFont = BoardFonts::system(15 * s, marked ? FontWeight::Bold : FontWeight::Medium);
        const QFont valueFont = BoardFonts::system(15 * s, marked ? FontWeight::Bold : FontWeight::Semibold);
        const double labelHeight = BoardFonts::height(row.label, labelFont, m_labelColumn, 0, 2);
        const double height = std::max(34 * s, labelHeight);
        m_full << std::max(3.0, m_longest * std::max(row.value, 0.0) / top);
        m_rows << QVariantMap{
            {"y", y},
            {"height", height},
            {"label", row.label},
            {"labelFont", labelFont},
            {"labelInk", marked ? ink.text : ink.text2},
            {"labelHeight", labelHeight},
            {"lineHeight", BoardFonts::lineHeight(labelFont, 0)},
            {"valueText", values[i]},
            {"valueFont", valueFont},
            {"barColor", BoardColors::tileInk(tone)},
            {"full", m_full.last()},
        };
        spoken << row.label + u' ' + values[i];
        y += height;
    }
    m_height = y;
    m_accessible = spoken.join(QStringLiteral("; "));
}

double BarsItemLook::grown(int index, double) const
{
    return BoardMotion::spring(0.6, 0.8, elapsed() - rowStagger * index);
}

double BarsItemLook::barWidth(int index, double time) const
{
    if (index < 0 || index >= m_full.size())
        return 3;
    return std::max(3.0, 3 + (m_full[index] - 3) * grown(index, time));
}

} // namespace vimsel
