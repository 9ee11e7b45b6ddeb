#pragma once

#include "store/Chapter.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// The library page's items in JSON: the list item and the search text of
// a recording or of a meeting that no recording shows, and the detail of
// one item. Ids are upper-case UUID text; times seconds since 1970. Works
// on copies of the store's lists.
class LibraryItems {
public:
    LibraryItems(QList<Recording> recordings, QList<Meeting> meetings)
        : m_recordings(std::move(recordings))
        , m_meetings(std::move(meetings))
    {
    }

    // The detail of the recording or meeting with `id`, or none.
    std::optional<QJsonObject> detail(const QUuid& id, bool aiAvailable, const QString& aiEngine) const;

    std::optional<Recording> recording(const QUuid& id) const;
    // The recording's meeting when it has one that exists.
    std::optional<Meeting> linkedMeeting(const Recording& recording) const;

    // The list item of a recording shown with its linked meeting, if any.
    static QJsonObject recordingItem(const Recording& recording, const Meeting* linked);
    static QJsonObject meetingItem(const Meeting& meeting);
    // Title, notes and transcripts, joined with single spaces.
    static QString searchText(const Recording& recording, const Meeting* linked);
    static QString searchText(const Meeting& meeting);

    static QJsonArray segmentsJSON(const Meeting& meeting);
    static QJsonArray chaptersJSON(const QList<Chapter>& chapters);
    // The meeting that goes away with the recording: its meeting, when
    // that exists and no other recording names it.
    static std::optional<QUuid> soleMeetingID(const QUuid& recordingID, const QList<Recording>& recordings,
                                              const QList<Meeting>& meetings);
    // A summary without Markdown marks and the word "Summary", trimmed, at
    // most 160 characters.
    static QString excerpt(const QString& summary);
    // The first 40 characters of a meeting's app label; empty for none.
    static QString appLabel(const std::optional<QString>& app);
    static double unixSeconds(const QDateTime& date);
    // The first meeting with `id`, or none.
    static const Meeting* meeting(const QList<Meeting>& meetings, const QUuid& id);

private:
    QList<Recording> m_recordings;
    QList<Meeting> m_meetings;
};

} // namespace vimsel
