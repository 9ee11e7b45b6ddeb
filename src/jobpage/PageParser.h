#pragma once

#include "jobpage/PageBlock.h"
#include "jobpage/PageRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vimsel {

// One form of a page line, in the order the parser tries them: its name
// and the prefixes (matched exactly at the start of the trimmed line) that
// select it. The numbered line and the paragraph have no prefix.
struct PageForm {
    QString name;
    QStringList prefixes;
};

static constexpr qsizetype pageLineLimit = 1200;

// The forms of page.md, in matching order.
const QList<PageForm>& pageForms();
// The blocks of a page.md text, in page order, at most 240; never fails.
QList<PageBlock> parsePage(const QString& text);
// One item per block, with ids from one fresh count table.
QList<PageItem> pageItems(const QList<PageBlock>& blocks);
// The items folded into rows: stickies and countdowns side by side, list
// lines of one kind together; `morning` for a morning paper, whose bullets
// make one list.
QList<PageRow> pageRows(const QList<PageItem>& items, bool morning);

} // namespace vimsel
