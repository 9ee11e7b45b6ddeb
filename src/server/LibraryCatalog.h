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

namespace vimsel {

// The library as the server's own thread reads it: the store's recordings
// and meetings as the main thread last handed them over, and each listed
// item's JSON and lower-cased search text, made once and kept while the
// records it was made from stay the same. One list item per recording,
// then one per meeting that no recording shows; newest first.
class LibraryCatalog {
public:
    LibraryCatalog() = default;
    // Reuses what `previous` made for records that did not change.
    LibraryCatalog(QList<Recording> recordings, QList<Meeting> meetings, const LibraryCatalog* previous = nullptr);

    // Every item, or those whose search text holds `query` (trimmed,
    // ignoring case), newest first.
    QJsonArray items(const std::optional<QString>& query) const;
    // The first recording with `id`.
    const Recording* recording(const QUuid& id) const;

private:
    struct Item {
        QJsonObject json;
        SearchText search;
        double date = 0;
        // What the item was made from.
        std::optional<Recording> recording;
        std::optional<Meeting> meeting;
    };
    using Shared = std::shared_ptr<const Item>;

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
