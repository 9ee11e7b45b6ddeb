#pragma once

#include "store/Chapter.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// The library page's items in JSON: one list of recordings and of the
// meetings that no recording shows, searched and newest first, and the
// detail of one item. Ids are upper-case UUID text; times seconds since
// 1970. Works on copies of the store's lists.
class LibraryItems {
public:
    LibraryItems(QList<Recording> recordings, QList<Meeting> meetings)
        : m_recordings(std::move(recordings))
        , m_meetings(std::move(meetings))
    {
    }

    // Every item, or those whose search text holds `query` (trimmed,
    // ignoring case), newest first.
    QJsonArray items(const std::optional<QString>& query) const;
    // The list item of a recording.
    QJsonObject itemJSON(const Recording& recording, const QHash<QUuid, QString>& meetingApps) const;
    // Title, notes and transcripts of the item with `id`; empty for none.
    QString searchText(const QString& id) const;
    // The detail of the recording or meeting with `id`, or none.
    std::optional<QJsonObject> detail(const QUuid& id, bool aiAvailable, const QString& aiEngine) const;

    std::optional<Recording> recording(const QUuid& id) const;
    // The recording's meeting when it has one that exists.
    std::optional<Meeting> linkedMeeting(const Recording& recording) const;

    static QJsonArray segmentsJSON(const Meeting& meeting);
    static QJsonArray chaptersJSON(const QList<Chapter>& chapters);
    // The meeting that goes away with the recording: its meeting, when
    // that exists and no other recording names it.
    static std::optional<QUuid> soleMeetingID(const QUuid& recordingID, const QList<Recording>& recordings,
                                              const QList<Meeting>& meetings);
    // A summary without Markdown marks and the word "Summary", trimmed, at
    // most 160 characters.
    static QString excerpt(const QString& summary);
    // The first 40 characters of a meeting's app label.
    static QString appLabel(const QString& app);
    static double unixSeconds(const QDateTime& date);

private:
    QHash<QUuid, QString> meetingApps() const;
    QJsonObject meetingItem(const Meeting& meeting) const;

    QList<Recording> m_recordings;
    QList<Meeting> m_meetings;
};

} // namespace vimsel
