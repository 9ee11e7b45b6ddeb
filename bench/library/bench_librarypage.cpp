// The settings window's Library page with 60 drawings, 200 lessons and 300
// conversations, from its model's making to the first frame, beside the
// same page over empty models.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_librarypage [runs]
//
// Target: at most 1.5 times the empty page.

#include "FakeClock.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "ViewEngine.h"
#include "StoreBenchFolder.h"

#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/lessons/SavedLessons.h"
#include "library/page/LessonsListModel.h"
#include "library/page/LibraryPageModel.h"
#include "panels/ConversationList.h"
#include "store/JsonCoding.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;

namespace {

const QUrl pageFile(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml"));

// A data folder with its drawings, lessons and remembered conversation.
struct LibraryData {
    QTemporaryDir root;
    test::FakeClock clock;
    Preferences preferences{root.filePath(QStringLiteral("preferences.conf"))};
    Memory memory{{root.path(), preferences, [] { return true; }, nullptr, [] { return QDateTime::currentDateTimeUtc(); }}};
    std::unique_ptr<SavedDrawings> drawings;
    SavedLessons lessons{root.filePath(QStringLiteral("lessons.json"))};

    LibraryData(int drawingCount, int lessonCount, int exchanges)
    {
        SavedDrawings::Services services;
        services.clock = &clock;
        services.now = [] { return QDateTime::currentDateTimeUtc(); };
        drawings = std::make_unique<SavedDrawings>(root.filePath(QStringLiteral("library")), services);
        for (int i = 0; i < drawingCount; ++i) {
            const QString title = bench::sentence(3 + i % 4);
            if (i % 3 == 0)
                drawings->addSketch(QUuid::createUuid().toString(QUuid::WithoutBraces), title, bench::sentence(9),
                                    QStringLiteral("box(1)"), std::nullopt);
            else
                drawings->addBoard(QStringLiteral(R"({"title":"%1","items":[{"flow":["Plan","Build","Ship"]},)"
                                                  R"({"note":"%2"},{"list":["one","two","three"]}]})")
                                       .arg(title, bench::sentence(6)),
                                   bench::sentence(8));
        }
        for (int i = 0; i < lessonCount; ++i) {
            Lesson lesson;
            lesson.id = json::uuidText(QUuid::createUuid());
            lesson.name = bench::sentence(2 + i % 5);
            lesson.appName = QStringLiteral("Mail");
            lesson.task = bench::sentence(6);
            lesson.created = QDateTime::currentDateTimeUtc().addSecs(-60 * i);
            for (int step = 0; step < 8; ++step)
                lesson.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Click button %1").arg(step + 1)};
            lessons.save(lesson);
        }
        for (int i = 0; i < exchanges; ++i)
            memory.record(bench::sentence(7 + i % 9), bench::sentence(30 + i % 20), std::nullopt, std::nullopt,
                          std::nullopt);
    }

    std::unique_ptr<LibraryPageModel> makePage()
    {
        const auto caps = [] { return QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}; };
        return std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
            .drawings = *drawings,
            .present = [](const LibraryItem&, bool) {},
            .copyText = [](const QString&) {},
            .talkKeyCaps = caps,
            .countConversations = [this] { return int(memory.loadConversation().size()); },
            .makeConversations =
                [this, caps] {
                    return std::make_unique<ConversationList>(ConversationList::Services{
                        memory, {}, caps, {}, {}, {}, {}, {}, {}, QTimeZone::systemTimeZone()});
                },
            .makeLessons =
                [this] {
                    return std::make_unique<LessonsListModel>(
                        LessonsListModel::Services{.lessons = lessons, .clock = clock, .replay = {}, .render = {}, .sheet = {}});
                },
        });
    }
};

// The median time of `runs` pages made over `library` until their window
// swapped its first frame (stamped as it swaps: what the page does after
// its first frame is not counted).
double toFirstFrame(QQmlEngine& engine, LibraryData& library, int runs, bool& shown)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<LibraryPageModel> model = library.makePage();
        QQmlComponent component(&engine, pageFile);
        std::unique_ptr<QObject> page(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model.get())}}));
        auto* item = qobject_cast<QQuickItem*>(page.get());
        if (!item) {
            std::printf("the page did not load: %s\n", qPrintable(component.errorString()));
            shown = false;
            return 0;
        }
        QQuickWindow window;
        window.resize(620, 640);
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        std::atomic<qint64> swappedAt = -1;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            qint64 none = -1;
            swappedAt.compare_exchange_strong(none, timer.nsecsElapsed());
        }, Qt::DirectConnection);
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        shown = shown && swapped.wait(10000);
        times.push_back(double(swappedAt.load()) / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QQmlEngine& engine = bench::viewEngine();
    LibraryData full(60, 200, 300);
    LibraryData empty(0, 0, 0);
    bool shown = true;
    // Compiled once before any timing, so neither side pays for it.
    toFirstFrame(engine, empty, 1, shown);
    const double ours = toFirstFrame(engine, full, runs, shown);
    const double bare = toFirstFrame(engine, empty, runs, shown);
    if (!shown)
        return 1;
    std::printf("library page of 60 drawings, 200 lessons, 300 conversations %.1f ms, empty models %.1f ms, "
                "ratio %.2f (target <= 1.50)\n",
                ours, bare, ours / bare);
    bench::printResult("library page of 60 drawings, 200 lessons, 300 conversations", ours, bare,
                       bench::Target::ratio(1.5));
    return 0;
}
