#pragma once

#include "store/Meeting.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace vimsel {

// The headings of the meetings list: "This week", "Last week", the month,
// or month and year. Pure.
class MeetingSections {
public:
    struct Section {
        QString title;
        QList<Meeting> meetings;
    };

    // In local time; weeks start on the locale's first day of the week.
    static QString groupTitle(const QDateTime& date, const QDateTime& now, const QLocale& locale);
    // Neighbours under one title share a section; the order is kept.
    static QList<Section> group(const QList<Meeting>& meetings, const QDateTime& now, const QLocale& locale);
};

} // namespace vimsel
