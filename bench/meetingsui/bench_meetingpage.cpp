// The page of a meeting with 2,000 transcript lines and notes of 120 blocks,
// shown to its first frame, beside a bare Column of the same texts as plain
// Texts (the floor).
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_meetingpage [runs]
//
// Target: at most 1.5 times the floor.

#include "MedianTime.h"
#include "MeetingPageBench.h"
#include "ResultLine.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

// A QML module linked in statically is found at run time only if its plugin class is referenced,
// and these macros make that reference. Without them the linker can drop the plugin and its QML
// types are missing when the page is made.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

// Counts only a swap that comes while wait() runs the event loop, so it has to be called right
// after show(). Gives false if 60 s pass without a frame.
bool firstFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(60000);
}

Meeting bigMeeting()
{
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime(QDate(2026, 12, 17), QTime(14, 5));
    meeting.title = QStringLiteral("Quarterly planning");
    meeting.duration = 10000;
    // Lines start 5 s apart and last 4 s. The last one, 1999, runs from 9995 to 9999 and so ends
    // inside the duration of 10000.
    for (int s = 0; s < 2000; ++s)
        meeting.segments.append({s % 2 ? QStringLiteral("You") : QStringLiteral("Others"), double(s * 5),
                                 double(s * 5 + 4),
                                 QStringLiteral("Line %1 of the call, about planning and the next release.").arg(s)});
    QStringList notes;
    // A block is one line: 0, 10 up to 110 are headings, which gives 12 headings and 108 list
    // points with inline markup.
    for (int b = 0; b < 120; ++b)
        notes << (b % 10 == 0 ? QStringLiteral("## Section %1").arg(b)
                              : QStringLiteral("- Point %1 with **strong** words and a [link](https://example.com)").arg(b));
    meeting.summary = notes.join(QLatin1Char('\n'));
    return meeting;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so there is at least one
    // run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(9);
    bench::MeetingPageBench fixture;
    const Meeting meeting = bigMeeting();
    fixture.store.setMeetings({meeting});

    // The timed lambda has no way to end main, so a failed view is noted here. Its return ends
    // that run alone, and the exit code is set after the timing.
    bool loaded = true;
    const double shown = bench::medianMs([&] {
        // Model, window and content are made anew in each run, so no run shows a page that is
        // already built. The order of declaration matters: the content goes first, before the
        // window it sits in and the model it was made from.
        MeetingPageModel model(fixture.services, meeting.id);
        QQuickWindow window;
        window.resize(700, 900);
        std::unique_ptr<QQuickItem> content = fixture.view(model);
        if (!content) {
            loaded = false;
            return;
        }
        // This sets the visual parent only. The unique_ptr still owns the item, and its size has
        // to be set separately.
        content->setParentItem(window.contentItem());
        content->setSize(window.size());
        window.show();
        bench::checkWork(firstFrame(window), "a window drew no frame");
    }, runs);
    if (!loaded)
        return 1;

    QStringList texts;
    for (const MeetingSegment& segment : meeting.segments)
        texts << segment.text;
    // Splitting at the newlines undoes the join in bigMeeting, so the floor shows 2,000 + 120 =
    // 2,120 texts.
    texts << meeting.summary->split(QLatin1Char('\n'));
    QQmlComponent column(&fixture.engine);
    // The component is set up once outside the timing, so the runs measure making the items. A
    // Repeater makes a Text for each entry, also for those below the window's edge.
    column.setData("import QtQuick\nColumn { property var texts: []\n"
                   "Repeater { model: parent.texts; Text { required property var modelData; text: modelData; width: 600;"
                   " wrapMode: Text.Wrap } } }",
                   QUrl());
    const double floor = bench::medianMs([&] {
        QQuickWindow window;
        window.resize(700, 900);
        std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(
            column.createWithInitialProperties({{QStringLiteral("texts"), texts}})));
        content->setParentItem(window.contentItem());
        window.show();
        bench::checkWork(firstFrame(window), "a window drew no frame");
    }, runs);
    std::printf("meeting page to first frame: %.2f ms (bare Column %.2f ms, ratio %.2f)\n", shown, floor,
                shown / floor);
    bench::printResult("meeting page of 2,000 lines to first frame", shown, floor, bench::Target::ratio(1.5));
    return 0;
}
