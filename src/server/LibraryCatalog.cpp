/*
 * Builds one list of library items, newest first, from the recordings and the meetings that no
 * recording links to, and filters it by a search text. Items are shared with the previous catalog
 * when nothing they are made from has changed, so their JSON and any search text already made
 * carry over. Search texts are made late: unindexed() hands out shares of the items lacking one,
 * make() computes the texts, and index() stores them. items() makes whatever is still missing
 * itself, which isReadyFor() tells beforehand.
 */
#include "server/LibraryCatalog.h"

#include "kit/TextTrim.h"
#include "server/LibraryItems.h"

#include <QSet>

#include <algorithm>

namespace vimsel {

namespace {

// Lists the store copied from one another share their data; others are
// compared element by element.
template <typename T>
bool sameList(const QList<T>& a, const QList<T>& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

template <typename T>
bool sameList(const std::optional<QList<T>>& a, const std::optional<QList<T>>& b)
{
    // Two absent lists are equal, but an absent list differs from an empty one.
    return a.has_value() == b.has_value() && (!a || sameList(*a, *b));
}

// The fields a meeting's list item and search text are made from.
bool sameListing(const Meeting& a, const Meeting& b)
{
    // A field that LibraryItems starts to use for the item or its search text must be compared
    // here too, or a changed meeting would keep its old item. The segments come last, as they can
    // cost the most to compare.
    return a.id == b.id && a.date == b.date && a.title == b.title && a.duration == b.duration
        && a.summary == b.summary && a.app == b.app && a.attendees == b.attendees && sameList(a.segments, b.segments);
}

bool sameListing(const std::optional<Meeting>& a, const Meeting* b)
{
    // Equal presence is tested first, so when b is null a is known to be empty, and when b is set
    // a can be dereferenced.
    return a.has_value() == (b != nullptr) && (!b || sameListing(*a, *b));
}

bool sameListing(const Recording& a, const Recording& b)
{
    return a.id == b.id && a.kind == b.kind && a.date == b.date && a.title == b.title && a.duration == b.duration
        && a.status == b.status && a.videoRemoved == b.videoRemoved && a.summary == b.summary
        && a.meetingID == b.meetingID && a.fileName == b.fileName && sameList(a.segments, b.segments);
}

// The text in lower case as QString::toLower() has it, in UTF-8: runs of
// ASCII are lowered here, the rest by Qt (whose mapping looks at one
// character at a time, so the runs may be lowered apart).
QByteArray searchable(const QString& text)
{
    QByteArray out;
    // One byte per UTF-16 unit is exact for ASCII only; other text grows the buffer. "AÉb"
    // reserves 3 bytes and ends as 4: a, two bytes for é, and b.
    out.reserve(text.size());
    const char16_t* at = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = at + text.size();
    while (at < end) {
        const char16_t* run = at;
        while (at < end && *at < 0x80)
            ++at;
        const qsizetype from = out.size();
        out.resize(from + (at - run));
        char* lowered = out.data() + from;
        for (const char16_t* c = run; c < at; ++c)
            *lowered++ = char(*c >= u'A' && *c <= u'Z' ? *c + 32 : *c);
        run = at;
        // Both halves of a surrogate pair are above 0x80, so a pair always stays within one run
        // and isn't split before the conversion.
        while (at < end && *at >= 0x80)
            ++at;
        if (at > run)
            out.append(QStringView(run, at).toString().toLower().toUtf8());
    }
    return out;
}

// An item without a numeric date counts as 0 and so sorts after those with a positive one.
double dateOf(const QJsonObject& item)
{
    return item.value(QLatin1String("date")).toDouble(0);
}

} // namespace

LibraryCatalog::Shared LibraryCatalog::recordingItem(const Recording& recording, const Meeting* linked,
                                                     const LibraryCatalog* previous)
{
    if (previous) {
        const Shared kept = previous->m_recordingItems.value(recording.id);
        // The linked meeting is compared as well, so linking, unlinking or editing it makes a new
        // item. Items in m_recordingItems have their recording set, which makes the dereference
        // valid.
        if (kept && sameListing(*kept->recording, recording) && sameListing(kept->meeting, linked))
            return kept;
    }
    auto item = std::make_shared<Item>();
    item->json = LibraryItems::recordingItem(recording, linked);
    item->date = dateOf(item->json);
    item->recording = recording;
    if (linked)
        item->meeting = *linked;
    return item;
}

LibraryCatalog::Shared LibraryCatalog::meetingItem(const Meeting& meeting, const LibraryCatalog* previous)
{
    if (previous) {
        const Shared kept = previous->m_meetingItems.value(meeting.id);
        if (kept && sameListing(*kept->meeting, meeting))
            return kept;
    }
    auto item = std::make_shared<Item>();
    item->json = LibraryItems::meetingItem(meeting);
    item->date = dateOf(item->json);
    item->meeting = meeting;
    return item;
}

LibraryCatalog::LibraryCatalog(QList<Recording> recordings, QList<Meeting> meetings, const LibraryCatalog* previous)
    : m_recordings(std::move(recordings))
{
    QSet<QUuid> shown;
    for (qsizetype i = 0; i < m_recordings.size(); ++i) {
        const Recording& recording = m_recordings[i];
        // With duplicate ids the first recording is the one that recording() finds, though each
        // duplicate gets its own entry in the list.
        if (!m_recordingAt.contains(recording.id))
            m_recordingAt.insert(recording.id, i);
        // Points into the local meetings list, which stays unchanged during the loop; the item
        // takes a copy.
        const Meeting* linked = recording.meetingID ? LibraryItems::meeting(meetings, *recording.meetingID) : nullptr;
        const Shared item = recordingItem(recording, linked, previous);
        m_recordingItems.insert(recording.id, item);
        m_items.append(item);
        if (recording.meetingID)
            shown.insert(*recording.meetingID);
    }
    for (const Meeting& meeting : std::as_const(meetings)) {
        if (shown.contains(meeting.id))
            continue;
        const Shared item = meetingItem(meeting, previous);
        m_meetingItems.insert(meeting.id, item);
        m_items.append(item);
    }
    // Items of equal date keep their order, recordings before meetings. A recording dated 5, then
    // meetings dated 9 and 5, become 9, the recording, 5.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Shared& a, const Shared& b) { return a->date > b->date; });
}

SearchText LibraryCatalog::searchTextOf(const Item& item)
{
    if (item.recording)
        return SearchText(searchable(LibraryItems::searchText(*item.recording, item.meeting ? &*item.meeting : nullptr)));
    // An item without a recording was made from a meeting, so the meeting is set here.
    return SearchText(searchable(LibraryItems::searchText(*item.meeting)));
}

QJsonArray LibraryCatalog::items(const std::optional<QString>& query) const
{
    const QByteArray needle = searchable(trimmedSpaces(query.value_or(QString())));
    QJsonArray out;
    for (const Shared& item : m_items) {
        // A text made here is kept in the shared item, so later searches and catalogs that reuse
        // the item don't make it again. An empty search needs no texts and returns every item.
        if (!needle.isEmpty() && !item->search)
            item->search = searchTextOf(*item);
        if (needle.isEmpty() || item->search->contains(needle))
            out.append(item->json);
    }
    return out;
}

bool LibraryCatalog::isReadyFor(const std::optional<QString>& query) const
{
    return trimmedSpaces(query.value_or(QString())).isEmpty()
        || std::all_of(m_items.begin(), m_items.end(), [](const Shared& item) { return item->search.has_value(); });
}

std::vector<LibraryCatalog::Texts> LibraryCatalog::unindexed(int parts)
{
    std::vector<Texts> shares(size_t(std::max(parts, 1)));
    for (const Shared& item : m_items) {
        // Skips items still out from an earlier call, so that no text is made twice; index() makes
        // them available again.
        if (item->search || item->handedOut)
            continue;
        item->handedOut = true;
        // Transcripts make most of the text.
        qsizetype weight = 1;
        if (item->meeting)
            weight += item->meeting->segments.size();
        if (item->recording && item->recording->segments)
            weight += item->recording->segments->size();
        // Each item goes to the share that is lightest so far. Weights 5, 3, 1 and 1 over two
        // shares end as 5 and 3+1+1.
        Texts& lightest = *std::min_element(shares.begin(), shares.end(),
                                            [](const Texts& a, const Texts& b) { return a.m_weight < b.m_weight; });
        lightest.m_items.emplace_back(item, SearchText());
        lightest.m_weight += weight;
    }
    // With fewer items than parts some shares stay empty and are dropped; with nothing to index
    // the result is empty.
    std::erase_if(shares, [](const Texts& share) { return share.m_items.empty(); });
    return shares;
}

// Writes only into this share; the items themselves get their texts in index().
void LibraryCatalog::Texts::make()
{
    for (auto& [item, text] : m_items)
        text = searchTextOf(*item);
}

void LibraryCatalog::index(Texts texts)
{
    for (auto& [item, text] : texts.m_items) {
        // items() may have made the text in the meantime; then that one stays and the new one is
        // discarded.
        if (!item->search)
            item->search = std::move(text);
        item->handedOut = false;
    }
}

// The pointer leads into this catalog's own list and is valid only as long as the catalog; null
// for an unknown id.
const Recording* LibraryCatalog::recording(const QUuid& id) const
{
    const auto found = m_recordingAt.constFind(id);
    return found == m_recordingAt.constEnd() ? nullptr : &m_recordings[*found];
}

} // namespace vimsel
