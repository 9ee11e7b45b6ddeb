// The page of a meeting whose notes are hostile (three lines of 60,000 "["),
// shown until its notes have settled, beside the page of a plain meeting in
// the same run (the floor). What counts is the main thread's CPU time from
// making the page to the first frame and through every redraw the notes
// cause afterwards, until the window has been quiet for a while: the time
// the window cannot answer.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_hostilenotes [runs]
//
// Target: at most 1.5 times the plain meeting's.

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

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

Meeting meetingWith(const QString& notes)
{
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime(QDate(2026, 12, 17), QTime(14, 5));
    meeting.title = QStringLiteral("Weekly sync");
    meeting.duration = 600;
    for (int s = 0; s < 60; ++s)
        meeting.segments.append({s % 2 ? QStringLiteral("You") : QStringLiteral("Others"), double(s * 10),
                                 double(s * 10 + 8), QStringLiteral("Line %1 of the call.").arg(s)});
    meeting.summary = notes;
    return meeting;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 7);
    bench::MeetingPageBench fixture;
    const Meeting plain = meetingWith(QStringLiteral("## Decisions\n- Ship the **beta** on Friday\n"
                                                     "- Ask [Ann](https://example.com) about the budget"));
    const QString brackets(60'000, u'[');
    const Meeting hostile = meetingWith(brackets + u'\n' + brackets + u'\n' + brackets);
    fixture.store.setMeetings({plain, hostile});

    bool loaded = true;
    const auto shown = [&](const Meeting& meeting) {
        return bench::medianCpuMs([&] {
            MeetingPageModel model(fixture.services, meeting.id);
            QQuickWindow window;
            window.resize(700, 900);
            std::unique_ptr<QQuickItem> content = fixture.view(model);
            if (!content) {
                loaded = false;
                return;
            }
            content->setParentItem(window.contentItem());
            content->setSize(window.size());
            window.show();
            QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
            bench::checkWork(swapped.wait(60000), "a window drew no frame");
            // Settled: no frame for 400 ms (a long text read on a worker
            // redraws once it is read).
            while (swapped.wait(400)) {
            }
        }, runs);
    };
    // A first showing loads the page's QML and fonts for both.
    shown(plain);
    const double floor = shown(plain);
    const double ours = shown(hostile);
    if (!loaded)
        return 1;
    std::printf("meeting page shown and settled, main thread: hostile notes %.1f ms, plain notes %.1f ms\n", ours,
                floor);
    bench::printResult("meeting page with notes of three 60,000-bracket lines", ours, floor,
                       bench::Target::ratio(1.5));
    return 0;
}
