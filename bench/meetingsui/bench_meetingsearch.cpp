// One search keystroke on the Meetings tab over 2,000 meetings of 300
// segments, to the list's sections, beside a plain QString::contains pass
// over the same texts (the search should stay within 1.5 times of it).
#include "BenchMain.h"
#include "ResultLine.h"

#include "meetingsui/MeetingSearch.h"
#include "meetingsui/MeetingSections.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <algorithm>

using namespace vimsel;

namespace {

// Built on the first call and shared from then on by both timed functions and the closing check,
// so all of them read the same meetings in the same order. It holds 2,000 x 300 = 600,000
// segments.
const QList<Meeting>& meetings()
{
    static const QList<Meeting> all = [] {
        QList<Meeting> list;
        const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));
        for (int m = 0; m < 2000; ++m) {
            Meeting meeting;
            meeting.id = QUuid::createUuid();
            // Meetings lie two hours apart, twelve to a day, so the last is 1999 x 2 = 3,998
            // hours, or about 167 days, before the first. The fixed date keeps the spread the same
            // on any day the bench runs.
            meeting.date = now.addSecs(-qint64(m) * 7200);
            meeting.title = QStringLiteral("Weekly sync %1").arg(m);
            meeting.summary = QStringLiteral("We talked about the roadmap and the budget for quarter %1.").arg(m % 4);
            for (int s = 0; s < 300; ++s)
                meeting.segments.append({s % 2 ? QStringLiteral("You") : QStringLiteral("Others"), double(s * 5),
                                         double(s * 5 + 4),
                                         QStringLiteral("Line %1 of the call, about planning and the next release.").arg(s)});
            list.append(meeting);
        }
        return MeetingSearch::sorted(list);
    }();
    return all;
}

void searchKeystroke(benchmark::State& state)
{
    // The same moment as the newest meeting's date, so the sections do not depend on the real
    // clock.
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));
    // Made before the timing, so that no run counts the making.
    const QList<Meeting>& all = meetings();
    for (auto _ : state) {
        // The word is in no title, summary or line, so no match can cut the reading of a meeting
        // short.
        const QList<MeetingSections::Section> sections =
            MeetingSections::group(MeetingSearch::filter(all, QStringLiteral("zebra")), now, QLocale());
        // Keeps the result in use, or the optimiser could drop work whose outcome nobody reads.
        benchmark::DoNotOptimize(sections);
    }
}

void plainContains(benchmark::State& state)
{
    const QString query = QStringLiteral("zebra");
    const QList<Meeting>& all = meetings();
    for (auto _ : state) {
        qsizetype hits = 0;
        // The || skips the remaining texts once one matches. With this query none does, so each
        // meeting costs 1 title + 1 summary + 300 lines = 302 calls, 604,000 in a pass.
        for (const Meeting& meeting : all) {
            bool hit = meeting.title.contains(query, Qt::CaseInsensitive)
                || meeting.summary->contains(query, Qt::CaseInsensitive);
            for (const MeetingSegment& segment : meeting.segments)
                hit = hit || segment.text.contains(query, Qt::CaseInsensitive);
            // Adds 0 or 1, so it counts meetings and not matching lines.
            hits += hit;
        }
        benchmark::DoNotOptimize(hits);
    }
}

} // namespace

// The benchmark is registered under the function's name, and main looks its time up by that same
// string. Renaming the function means changing the string too.
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(plainContains)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vimsel::bench::runRegistered(argc, argv, [] {
        // Both find every meeting a word of each names: the same work as
        // the timed search that finds none.
        constexpr const char* path = "meetings search keystroke over 2,000 meetings";
        // The word stands in the lines but in no title or summary, so a full count also shows that
        // the search reads the segments.
        const QList<Meeting> found = MeetingSearch::filter(meetings(), QStringLiteral("release"));
        qsizetype hits = 0;
        // Stops at a meeting's first matching line and counts it once, which gives 2,000 and not
        // 600,000.
        for (const Meeting& meeting : meetings())
            hits += std::any_of(meeting.segments.cbegin(), meeting.segments.cend(), [](const MeetingSegment& segment) {
                return segment.text.contains(QStringLiteral("release"), Qt::CaseInsensitive);
            });
        vimsel::bench::checkWork(path, found.size() == 2000 && hits == 2000, "a side did not find the meetings");
        vimsel::bench::printResult(path,
                                   vimsel::bench::realMs("searchKeystroke"), vimsel::bench::realMs("plainContains"),
                                   vimsel::bench::Target::ratio(1.5));
    });
}
