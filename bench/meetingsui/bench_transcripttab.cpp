// The memory the transcript tab of a 20,000-line meeting takes once shown
// and scrolled to its end, beside a bare lazy ListView of the same 20,000
// lines as plain Texts (the floor); the tab of a 200-line meeting is printed
// too. Memory is the growth of the resident set.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_transcripttab
//
// Target: at most 1.5 times the floor.

#include "MeetingPageBench.h"
#include "ResultLine.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

// The resident set in kilobytes.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void frames(QQuickWindow& window, int count)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    for (int i = 0; i < count; ++i)
        swapped.wait(10000);
}

QString line(int index)
{
    return QStringLiteral("Line %1 of the call, about planning and the next release.").arg(index);
}

Meeting meetingOf(int lines)
{
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime(QDate(2026, 12, 17), QTime(14, 5));
    meeting.title = QStringLiteral("All hands");
    meeting.duration = lines * 5.0;
    for (int s = 0; s < lines; ++s)
        meeting.segments.append(
            {s % 2 ? QStringLiteral("You") : QStringLiteral("Others"), double(s * 5), double(s * 5 + 4), line(s)});
    return meeting;
}

// Shows `root` in a window, scrolls `listName` to its end and returns the
// growth of the resident set since `before`.
long shownGrowth(QQuickItem* root, const char* listName, long before)
{
    QQuickWindow window;
    window.resize(700, 900);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    frames(window, 2);
    if (QObject* list = root->findChild<QObject*>(QLatin1String(listName)))
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
    frames(window, 2);
    return residentKb() - before;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bench::MeetingPageBench fixture;

    const auto tab = [&](int lines) -> long {
        const Meeting meeting = meetingOf(lines);
        fixture.store.setMeetings({meeting});
        const long before = residentKb();
        MeetingPageModel model(fixture.services, meeting.id);
        model.setTab(QStringLiteral("transcript"));
        std::unique_ptr<QQuickItem> root = fixture.view(model);
        if (!root)
            return -1;
        return shownGrowth(root.get(), "transcriptList", before);
    };
    // A first showing loads the page's QML and fonts for both.
    tab(200);
    const long small = tab(200);
    const long large = tab(20'000);
    if (small < 0 || large < 0)
        return 1;

    QStringList texts;
    for (int s = 0; s < 20'000; ++s)
        texts << line(s);
    QQmlComponent bare(&fixture.engine);
    bare.setData("import QtQuick\nListView { objectName: \"bareList\"; property var lines\n"
                 "model: lines; delegate: Text { required property string display; text: display; width: 600;"
                 " wrapMode: Text.Wrap } }",
                 QUrl());
    const long before = residentKb();
    QStringListModel lines(texts);
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        bare.createWithInitialProperties({{QStringLiteral("lines"), QVariant::fromValue(&lines)}})));
    const long floor = root ? shownGrowth(root.get(), "bareList", before) : -1;
    std::printf("transcript tab shown and scrolled: 200 lines %ld kB, 20,000 lines %ld kB\n", small, large);
    std::printf("bare ListView of 20,000 lines: %ld kB; ratio %.2f (target <= 1.5)\n", floor,
                floor > 0 ? double(large) / double(floor) : 0.0);
    bench::printResult("transcript tab of 20,000 lines, memory", large, floor, bench::Target::ratio(1.5), "kB");
    return 0;
}
