// The memory the transcript tab of a 20,000-line meeting takes once shown
// and scrolled to its end, beside a bare lazy ListView of the same 20,000
// lines as plain Texts (the floor); the tab of a 200-line meeting is printed
// too. Memory is the growth of the resident set.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_transcripttab
//
// Target: at most 1.5 times the floor.

#include "FakeClock.h"
#include "ResultLine.h"
#include "ViewEngine.h"
#include "FakeCloud.h"
#include "FakeFileTrash.h"
#include "FakeLocaleDateFormat.h"
#include "FakeOnDeviceModel.h"
#include "cloud/AIService.h"
#include "meetingsui/MeetingExportDialogs.h"
#include "meetingsui/MeetingNotesWriter.h"
#include "meetingsui/MeetingPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

class NoDialogs final : public MeetingExportDialogs {
public:
    std::optional<QString> chooseFile(const Save&) override { return std::nullopt; }
    void warn(const QString&, const QString&) override {}
};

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
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("trash"));
    test::FakeFileTrash trash(folder.filePath(QStringLiteral("trash")));
    Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
    Store store(folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash});
    test::FakeCloud cloud;
    test::FakeOnDeviceModel onDevice;
    AIService ai(cloud, onDevice, [] { return true; });
    MeetingNotesWriter writer(store, ai, nullptr);
    test::FakeLocaleDateFormat dates;
    NoDialogs dialogs;
    test::FakeClock clock;
    const MeetingPageModel::Services services{
        store, preferences, cloud, ai, writer, nullptr, dates, dialogs, clock,
        [] { return QDateTime::currentDateTime(); }, [] { return std::optional<QUrl>(); }, [](const QUrl&) {},
        [](const QString&) {}, [] {}, folder.path()};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent page(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingPage.qml")));

    const auto tab = [&](int lines) -> long {
        const Meeting meeting = meetingOf(lines);
        store.setMeetings({meeting});
        const long before = residentKb();
        MeetingPageModel model(services, meeting.id);
        model.setTab(QStringLiteral("transcript"));
        std::unique_ptr<QQuickItem> root = bench::makeView<QQuickItem>(
            page, "the meeting page", {{QStringLiteral("page"), QVariant::fromValue(&model)}});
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
    QQmlComponent bare(&engine);
    bare.setData("import QtQuick\nListView { objectName: \"bareList\"; property var lines\n"
                 "model: lines; delegate: Text { required property string display; text: display; width: 600;"
                 " wrapMode: Text.Wrap } }",
                 QUrl());
    const long before = residentKb();
    QStringListModel lines(texts);
    std::unique_ptr<QQuickItem> root =
        bench::makeView<QQuickItem>(bare, "the bare list", {{QStringLiteral("lines"), QVariant::fromValue(&lines)}});
    if (!root)
        return 1;
    const long floor = shownGrowth(root.get(), "bareList", before);
    std::printf("transcript tab shown and scrolled: 200 lines %ld kB, 20,000 lines %ld kB\n", small, large);
    std::printf("bare ListView of 20,000 lines: %ld kB; ratio %.2f (target <= 1.5)\n", floor,
                floor > 0 ? double(large) / double(floor) : 0.0);
    bench::printResult("transcript tab of 20,000 lines, memory", large, floor, bench::Target::ratio(1.5), "kB");
    return 0;
}
