#pragma once

#include <QList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace vimsel {

// Sorts `items` into reading order with a transitive key: taken by their
// tops, each item joins the current row when `sameRow(first, item)` holds
// for the row's first item, else it starts the next row; within a row,
// left edge first, then list order. (A pairwise "within n points" test is
// not transitive and would make the sort undefined.)
template <typename T, typename Top, typename Left, typename SameRow>
void sortReadingOrder(QList<T>& items, Top top, Left left, SameRow sameRow)
{
    const auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
    QList<qsizetype> byTop(items.size());
    std::iota(byTop.begin(), byTop.end(), qsizetype(0));
    std::sort(byTop.begin(), byTop.end(), [&](qsizetype a, qsizetype b) {
        return std::tuple(finite(top(items[a])), a) < std::tuple(finite(top(items[b])), b);
    });
    QList<qsizetype> row(items.size());
    qsizetype rows = -1;
    qsizetype first = -1;
    for (qsizetype index : byTop) {
        if (first < 0 || !sameRow(items[first], items[index])) {
            ++rows;
            first = index;
        }
        row[index] = rows;
    }
    QList<qsizetype> order = byTop;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::tuple(row[a], finite(left(items[a])), a) < std::tuple(row[b], finite(left(items[b])), b);
    });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (qsizetype index : order)
        sorted.append(std::move(items[index]));
    items = std::move(sorted);
}

} // namespace vimsel
