#pragma once

#include "server/SearchText.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vimsel {

// The library as the server's own thread reads it: the store's recordings
// and meetings as the main thread last handed them over, and each listed
// item's JSON and lower-cased search text, made once and kept while the
// records it was made from stay the same. One list item per recording,
// then one per meeting that no recording shows; newest first.
// A catalog is made with its items' JSON only: their search texts (whole
// transcripts) are made apart, on other threads, through unindexed() and
// index(), or by the first search that needs them.
class LibraryCatalog {
    struct Item;

public:
    // Search texts made apart from the catalog: handed out by unindexed(),
    // made on any thread by make(), and taken back by index() on the
    // catalog's thread.
    class Texts {
    public:
        void make();

    private:
        friend class LibraryCatalog;
        std::vector<std::pair<std::shared_ptr<const Item>, SearchText>> m_items;
        qsizetype m_weight = 0;
    };

    LibraryCatalog() = default;
    // Reuses what `previous` made for records that did not change.
    LibraryCatalog(QList<Recording> recordings, QList<Meeting> meetings, const LibraryCatalog* previous = nullptr);

    // Every item, or those whose search text holds `query` (trimmed,
    // ignoring case), newest first. Makes the search texts still missing
    // when the query needs them.
    QJsonArray items(const std::optional<QString>& query) const;
    // Whether items(query) can answer without making a search text.
    bool isReadyFor(const std::optional<QString>& query) const;
    // The first recording with `id`.
    const Recording* recording(const QUuid& id) const;

    // The search texts missing and not handed out before, spread over at
    // most `parts` shares of about the same size.
    std::vector<Texts> unindexed(int parts);
    // Takes search texts made apart.
    void index(Texts texts);

private:
    struct Item {
        QJsonObject json;
        double date = 0;
        // What the item was made from.
        std::optional<Recording> recording;
        std::optional<Meeting> meeting;
        // Made once, apart or by a search; read and written on the
        // catalog's thread only.
        mutable std::optional<SearchText> search;
        mutable bool handedOut = false;
    };
    using Shared = std::shared_ptr<const Item>;

    static SearchText searchTextOf(const Item& item);

    static Shared recordingItem(const Recording& recording, const Meeting* linked, const LibraryCatalog* previous);
    static Shared meetingItem(const Meeting& meeting, const LibraryCatalog* previous);

    QList<Recording> m_recordings;
    QHash<QUuid, qsizetype> m_recordingAt;
    // Newest first.
    QList<Shared> m_items;
    QHash<QUuid, Shared> m_recordingItems;
    QHash<QUuid, Shared> m_meetingItems;
};

} // namespace vimsel
