#pragma once

#include "store/Meeting.h"

#include <QList>
#include <QString>

namespace vimsel {

// The Meetings tab's list: newest first, and the search over titles, notes
// and transcript lines. Pure.
class MeetingSearch {
public:
    // By date, newest first; equal dates keep their stored order.
    static QList<Meeting> sorted(QList<Meeting> meetings);
    // The meetings whose display title, notes or any transcript line holds
    // the query (blanks trimmed), ignoring case but not accents; an empty
    // query keeps them all.
    static QList<Meeting> filter(const QList<Meeting>& sorted, const QString& search);
};

} // namespace vimsel
