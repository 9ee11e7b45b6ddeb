/*
 * Keeps a row for each drawing and puts off making its card map until the row is read. sync lays
 * out the wanted drawings in m_next and hands their ids to the base class, whose calls to
 * insertEntry, removeEntry, moveEntry and updateEntry bring m_rows in line. m_next has content
 * only during that call.
 */
#include "library/page/LibraryCardList.h"

#include <QImage>
#include <QStringList>

#include <utility>

namespace vimsel {

namespace {

const QString pictureKey = QStringLiteral("picture");

// Pictures by their shared data, not pixel by pixel.
bool sameCard(const QVariantMap& a, const QVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto at = a.cbegin(); at != a.cend(); ++at) {
        const auto other = b.constFind(at.key());
        if (other == b.cend())
            return false;
        // Equal cache keys mean shared pixel data; the same picture loaded twice counts as
        // different, and so the card as changed.
        const bool same = at.key() == pictureKey
            ? at.value().value<QImage>().cacheKey() == other.value().value<QImage>().cacheKey()
            : at.value() == other.value();
        if (!same)
            return false;
    }
    return true;
}

} // namespace

LibraryCardList::LibraryCardList(MakeCard makeCard, QObject* parent)
    : KeyedListModel(parent)
    , m_makeCard(std::move(makeCard))
{
}

void LibraryCardList::sync(const QList<LibraryItem>& items)
{
    m_next = items;
    QStringList keys;
    keys.reserve(items.size());
    for (const LibraryItem& item : items)
        keys.append(item.id);
    // insertEntry and updateEntry take their drawing from m_next by index, so it must stay filled,
    // in the order of the keys, until syncKeys returns.
    syncKeys(keys);
    m_next.clear();
}

QVariantMap LibraryCardList::cardAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row& at = m_rows.at(row);
    if (!at.card)
        at.card = m_makeCard(at.item);
    return *at.card;
}

void LibraryCardList::insertEntry(int row, int next)
{
    m_rows.insert(row, Row{m_next.at(next), std::nullopt});
}

void LibraryCardList::removeEntry(int row)
{
    m_rows.removeAt(row);
}

void LibraryCardList::moveEntry(int from, int to)
{
    m_rows.move(from, to);
}

bool LibraryCardList::updateEntry(int row, int next)
{
    Row& at = m_rows[row];
    // Stored even where no card exists, so that a later cardAt makes it from the new drawing.
    at.item = m_next.at(next);
    // A card no view has read is made afresh when one does.
    if (!at.card)
        return false;
    QVariantMap fresh = m_makeCard(at.item);
    const bool changed = !sameCard(*at.card, fresh);
    at.card = std::move(fresh);
    return changed;
}

int LibraryCardList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryCardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != card)
        return {};
    return cardAt(index.row());
}

QHash<int, QByteArray> LibraryCardList::roleNames() const
{
    return {{card, "card"}};
}

} // namespace vimsel
