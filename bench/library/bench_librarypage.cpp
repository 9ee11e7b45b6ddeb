// The settings window's Library page with 60 drawings, 200 lessons and 300
// conversations, from its model's making to the first frame, beside the
// same page over a library of only the drawings its first frame shows (a
// screenful of cards, no lessons, no conversations): what the first frame
// must draw either way. The page over empty models is printed too.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_librarypage [runs]
//
// Target: at most 1.5 times the screenful.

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
        // Sketches: a board is filed only through a board service, which
        // this benchmark has not.
        for (int i = 0; i < drawingCount; ++i)
            drawings->addSketch(QUuid::createUuid().toString(QUuid::WithoutBraces), bench::sentence(3 + i % 4),
                                bench::sentence(9), QStringLiteral("box(%1)").arg(i + 1), std::nullopt);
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

// The time from making a page over `library` until its window swapped its
// first frame (stamped as it swaps: what the page does after its first
// frame is not counted). `firstCards` takes how many cards the page made
// for its first frame.
double toFirstFrame(QQmlEngine& engine, LibraryData& library, bool& shown, int* firstCards = nullptr)
{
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
    if (QObject* grid = firstCards ? item->findChild<QObject*>(QStringLiteral("cards")) : nullptr)
        *firstCards = grid->property("firstCards").toInt();
    return double(swappedAt.load()) / 1e6;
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
    // Compiled once before any timing, so neither side pays for it; the
    // full page tells how many cards its first frame shows.
    int firstCards = 0;
    toFirstFrame(engine, empty, shown);
    toFirstFrame(engine, full, shown, &firstCards);
    LibraryData screenful(firstCards, 0, 0);
    // One page of each in turn, so a change in the machine's load falls on
    // all three alike.
    std::vector<double> fullTimes, screenfulTimes, emptyTimes;
    for (int i = 0; i < runs; ++i) {
        fullTimes.push_back(toFirstFrame(engine, full, shown));
        screenfulTimes.push_back(toFirstFrame(engine, screenful, shown));
        emptyTimes.push_back(toFirstFrame(engine, empty, shown));
    }
    const double ours = bench::median(fullTimes);
    const double bare = bench::median(screenfulTimes);
    const double none = bench::median(emptyTimes);
    if (!shown || firstCards <= 0)
        return 1;
    std::printf("library page of 60 drawings, 200 lessons, 300 conversations %.1f ms, its first screenful "
                "(%d drawings) %.1f ms, ratio %.2f (target <= 1.50); empty models %.1f ms\n",
                ours, firstCards, bare, ours / bare, none);
    bench::printResult("library page of 60 drawings, 200 lessons, 300 conversations", ours, bare,
                       bench::Target::ratio(1.5));
    return 0;
}
