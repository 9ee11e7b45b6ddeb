#pragma once

#include "screen/api/ScreenElement.h"

#include <QList>
#include <QRectF>

namespace vimsel {

// Trims an element list longer than `limit`: elements with a state or a
// text-entry role first (at most a third of the limit), then the rest taken
// in turn from the 12 cells of the rectangle, rarely repeated ones first,
// the whole in reading order. A list that fits is returned unchanged.
QList<ScreenElement> pickElements(const QList<ScreenElement>& elements, int limit, const QRectF& in);

// Controls and texts in reading order: rows of tops within 6 points of the
// row's first element, left to right.
void sortByRows(QList<ScreenElement>& elements);

} // namespace vimsel
