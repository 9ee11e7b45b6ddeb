#include "jobpage/PageParser.h"

#include "jobpage/PageValues.h"

namespace vimsel {

// Stand-in until the page format is read: no blocks.
QList<PageBlock> parsePage(const QString& text)
{
    (void)text;
    return {};
}

QList<PageItem> pageItems(const QList<PageBlock>& blocks)
{
    QHash<std::uint64_t, int> counts;
    QList<PageItem> items;
    items.reserve(blocks.size());
    for (const PageBlock& block : blocks)
        items.append(PageValues::item(block, counts));
    return items;
}

// Stand-in until rows are grouped: one row per item.
QList<PageRow> pageRows(const QList<PageItem>& items, bool morning)
{
    (void)morning;
    QList<PageRow> rows;
    for (const PageItem& item : items)
        rows.append(PageRow{PageRow::Kind::one, {item}});
    return rows;
}

} // namespace vimsel
