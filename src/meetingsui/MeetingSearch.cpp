/*
 * Backs the meetings list with two stateless steps: sorted() orders by date, and filter() keeps
 * that order while dropping meetings whose title, notes and transcript all miss the query.
 */
#include "meetingsui/MeetingSearch.h"

#include "kit/NormalForm.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "meetings/api/MeetingTitles.h"

#include <algorithm>

namespace vimsel {

namespace {

// The query must already be in composed form (NFC), as filter() makes it; then "é" typed as a
// letter plus a combining accent still finds the single-character "é".
bool holds(const QString& text, const QString& query)
{
    return NormalForm::of(text, QString::NormalizationForm_C).contains(query, Qt::CaseInsensitive);
}

bool matches(const Meeting& meeting, const QString& query)
{
    // A default title isolates its app's name: the marks are no letters.
    if (holds(OutsideText::withoutControls(MeetingTitles::meetingDisplayTitle(meeting)), query)
        || holds(meeting.summary.value_or(QString()), query))
        return true;
    // Each line is searched on its own, so a phrase split over two segments is not found.
    return std::any_of(meeting.segments.cbegin(), meeting.segments.cend(),
                       [&query](const MeetingSegment& segment) { return holds(segment.text, query); });
}

} // namespace

QList<Meeting> MeetingSearch::sorted(QList<Meeting> meetings)
{
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting& a, const Meeting& b) { return a.date > b.date; });
    return meetings;
}

QList<Meeting> MeetingSearch::filter(const QList<Meeting>& sorted, const QString& search)
{
    const QString query = NormalForm::of(trimmedSpaces(search), QString::NormalizationForm_C);
    if (query.isEmpty())
        return sorted;
    QList<Meeting> found;
    for (const Meeting& meeting : sorted) {
        if (matches(meeting, query))
            found.append(meeting);
    }
    return found;
}

} // namespace vimsel
