#pragma once

#include "jobpage/PageBlock.h"
#include "jobpage/PageRow.h"

#include <QList>
#include <QString>

namespace vimsel {

// The blocks of a page.md text, in page order, at most 240.
QList<PageBlock> parsePage(const QString& text);
// One item per block, with ids from one fresh count table.
QList<PageItem> pageItems(const QList<PageBlock>& blocks);
// The items folded into rows; `morning` for a morning paper.
QList<PageRow> pageRows(const QList<PageItem>& items, bool morning);

} // namespace vimsel
