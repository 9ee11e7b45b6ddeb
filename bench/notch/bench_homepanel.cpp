// The home panel with three working jobs, five results and seven earlier
// chips: its show to the first frame, and one refit (the content measured
// again and the frame set), each beside a bare window of plain Qt Quick
// items doing the same work. The bare side measures a column of the
// panel's texts (the same words, sizes, weights and wrap widths, read off
// our open panel) for its height, sizes its window to our panel's frame
// and shows it with the outline our first frame shows (the notch's shape,
// the content not yet revealed) over a plain copy of our content; its
// refit measures the column again with its texts made anew, as ours makes
// its rows anew. The outline's motion after a refit runs on the panel's
// clock outside the timing, over later frames, on both sides alike.
//
// Measured (offscreen, load 8 to 9): show 0.7 ms against 0.1 ms (4.9 to
// 5.3 times), refit 0.2 ms against 0.1 ms (1.7 to 1.8 times). The cause,
// by perf and by counting calls: each change of the content makes the
// measuring copy read the Earlier chips 12 times (the list property is
// read again at each use, and each read builds the chips and the Earlier
// rule anew), and the show lays out its measuring copy twice; the view's
// getters take 22 % of the run's samples, the chips alone 14 %. The rule
// once converted the local time per finished job, a zone file look-up
// each: refit was 0.7 ms (3.0 to 4.9 times) before it converted it once.
// The view now builds the Earlier chips once between changes (load 14 to
// 15: refit 1.44 to 1.56 times, before 1.87 to 3.31; show 2.50 to 2.58
// times, before 2.58 to 3.49). Of the show's 1.6 ms that were left (on
// Xvfb, load 7), 0.25 ms went to opening's change of `enabled` walking
// every item of the shown content (an item in front of the content now
// holds the input until the shape is open), about 0.2 ms to the measuring
// copy's bindings all read again though nothing had changed (the copy now
// reads its values in C++ and is told of a change only when one differs),
// and more to every field of the shape's state telling every binding of
// three copies (each field now has its own signal). Then (Xvfb, load 6 to
// 10): show 0.7 to 0.9 ms against 0.4 to 0.7 (0.96 to 1.45 times in three
// runs, 1.6 to 1.7 in six); the measuring copies' two layout passes over
// every item took about 0.09 ms of it. The copies now live in a window of
// their own that is never shown, and a measure lays out only what asked for
// it since the last one, as a frame does. The two sides are now timed in
// turn, each hiding outside its timing: before these changes show 1.33 to
// 1.55 times and refit 0.67 to 0.70, after them 1.13 to 1.39 and 0.17 to
// 0.30, four runs of each side by side (200 shows each, Xvfb, load 46 to 52).
// What the show still does beyond the bare side, by timing its steps (load
// 2 to 6): reading the measuring copy's values to learn whether one moved,
// 0.07 to 0.09 ms (the clock and some sources give no signal; a fifth of it
// is the Earlier rule's one conversion of the local time), and showing a
// clear window: ours has an alpha channel so that a compositor blends its
// outline, its backing store clears the whole window before the first paint
// (37 perf samples in 400 shows, the opaque bare window's 3), and a clear
// bare window shows 0.2 to 0.25 ms slower than the opaque floor (ours 1.20
// to 1.32 times the opaque floor, 0.90 to 1.06 times a clear one, in the
// same minutes at load 64 to 70); the overlay's window flags make no
// difference. Each side shows 80 times by default:
// with 15, the show read 1.15 to 1.61 times in three runs at load 25, with
// 80 1.10 to 1.27 in five.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_homepanel [runs]
//
// Target: each at most 1.5 times its floor.

#include "HomeFixture.h"
#include "MedianTime.h"
#include "PlainScene.h"
#include "ResultLine.h"
#include "ViewEngine.h"

#include "notch/HomeMorph.h"
#include "notch/HomePanelWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace vimsel;

namespace {

void fill(test::HomeFixture& f)
{
    for (int i = 0; i < 3; ++i) {
        f.jobs.running.append(test::job(QStringLiteral("Research %1").arg(i), JobSnapshot::Status::working,
                                        {{QStringLiteral("Read"), QStringLiteral("completed")},
                                         {QStringLiteral("Write"), QStringLiteral("in_progress")}}));
    }
    for (int i = 0; i < 5; ++i)
        f.deck.deck.append(test::job(QStringLiteral("Result %1").arg(i)));
    for (int i = 0; i < 7; ++i) {
        JobSnapshot done = test::job(QStringLiteral("Earlier %1").arg(i));
        done.finishedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
        f.jobs.finished.append(done);
    }
}

bool firstFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(60000);
}

// The shown copy of the panel's content: the one drawn, not the measuring ones.
QQuickItem* shownContent(QQuickItem* item)
{
    if (QByteArray(item->metaObject()->className()).startsWith("HomePanelContent") && item->opacity() > 0
        && item->x() > -1000)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownContent(child))
            return found;
    }
    return nullptr;
}

// The bare window: the outline as our first frame shows it over a plain
// copy of the content, and the column that measures the content's texts.
const char* bareWindow = R"(
import QtQuick
Item {
    id: root
    property var texts: []
    property size outline
    property real corner
    property real reveal
    property real shapeWidth
    readonly property real measured: column.implicitHeight
    Item {
        x: (root.width - width) / 2
        width: Math.min(root.width, root.outline.width)
        height: Math.min(root.height, root.outline.height)
        clip: true
        Rectangle {
            y: -root.corner
            width: parent.width
            height: parent.height + root.corner
            radius: root.corner
            color: "black"
        }
        Item {
            objectName: "copy"
            x: (parent.width - root.shapeWidth) / 2
            opacity: root.reveal
            scale: 0.94 + 0.06 * root.reveal
            transformOrigin: Item.Top
        }
    }
    Column {
        id: column
        objectName: "column"
        x: -100000
        opacity: 0
        // Made once; each text reads its part again when the texts come anew.
        Repeater {
            model: root.texts.length
            Text {
                required property int index
                readonly property var part: root.texts[index]
                width: part.wraps ? part.width : implicitWidth
                text: part.text
                font.pixelSize: part.size
                font.weight: part.weight
                wrapMode: part.wraps ? Text.Wrap : Text.NoWrap
            }
        }
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 80);
    QQmlEngine& engine = bench::viewEngine();

    test::HomeFixture f;
    fill(f);
    HomePanelController::Inputs in;
    in.sources = f.panel->sources();
    in.clock = &f.clock;
    in.pointer = [] { return QPointF(100, 10); };
    in.screens = [] { return HomePanelWindow::screens(); };
    HomePanelWindow* window = nullptr;
    in.makeSurface = [&](HomePanelController& panel) {
        auto made = std::make_unique<HomePanelWindow>(engine, panel);
        window = made.get();
        return made;
    };
    HomePanelController panel(in);

    // Made once before any timing, as the bare window is.
    panel.show(false, HomePanel::Page::Home);
    f.clock.advance(0);
    if (!window || !firstFrame(*window)) {
        std::printf("the panel did not show\n");
        return 1;
    }
    // What our first frame shows of the outline.
    const QSizeF outline(panel.morph().width(), panel.morph().height());
    const double corner = panel.morph().radius();
    const double reveal = panel.morph().reveal();
    const QRect frame = window->geometry();
    const double shapeWidth = panel.state().shape().width();
    panel.hide();
    f.clock.advance(1);

    panel.show(true, HomePanel::Page::Home);
    f.clock.advance(2);
    bench::checkWork(firstFrame(*window), "a window drew no frame");
    std::vector<double> refits;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        panel.refit();
        refits.push_back(double(timer.nsecsElapsed()) / 1e6);
        f.clock.advance(1);
    }
    const double refit = bench::median(refits);

    // Our open panel's content, settled, copied into plain items.
    QQuickItem* content = shownContent(window->contentItem());
    if (!content) {
        std::printf("the panel shows no content\n");
        return 1;
    }
    const bench::PlainScene scene = bench::PlainScene::read(content);
    std::printf("our panel %dx%d, its content %.0f high draws %lld boxes, %lld texts, %lld symbols and %lld click "
                "areas; the first frame's outline %.0fx%.0f\n",
                frame.width(), frame.height(), content->height(), qlonglong(scene.boxes.size()),
                qlonglong(scene.texts.size()), qlonglong(scene.symbols.size()), qlonglong(scene.controls.size()),
                outline.width(), outline.height());
    panel.hide();
    f.clock.advance(1);

    QQmlComponent bareComponent(&engine);
    bareComponent.setData(bareWindow, QUrl());
    QQmlComponent sceneComponent(&engine);
    sceneComponent.setData(bench::PlainScene::component, QUrl());
    std::unique_ptr<QQuickItem> bareRoot =
        bench::makeView<QQuickItem>(bareComponent, "the bare window",
                                    {{QStringLiteral("outline"), outline},
                                     {QStringLiteral("corner"), corner},
                                     {QStringLiteral("reveal"), reveal},
                                     {QStringLiteral("shapeWidth"), shapeWidth}});
    std::unique_ptr<QQuickItem> copy = bench::makeView<QQuickItem>(sceneComponent, "the plain copy", scene.properties());
    if (!bareRoot || !copy)
        return 1;
    QQuickWindow bare;
    bare.setFlags(Qt::FramelessWindowHint);
    bareRoot->setParentItem(bare.contentItem());
    copy->setParentItem(bareRoot->findChild<QQuickItem*>(QStringLiteral("copy")));
    auto* column = bareRoot->findChild<QQuickItem*>(QStringLiteral("column"));
    const auto measure = [&] {
        bareRoot->setProperty("texts", scene.texts);
        column->ensurePolished();
        return std::ceil(bareRoot->property("measured").toDouble());
    };
    // The column's texts made once before timing, as our measuring copies' are.
    measure();
    // The two sides in turn, so that a busy machine weighs on both alike;
    // each hides outside its timing.
    std::vector<double> shows;
    std::vector<double> bareShows;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        panel.show(false, HomePanel::Page::Home);
        f.clock.advance(0);
        bench::checkWork(firstFrame(*window), "a window drew no frame");
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        panel.hide();
        f.clock.advance(1);

        timer.restart();
        const double height = measure();
        bare.setGeometry(QRect(frame.topLeft(), QSize(frame.width(), std::max(frame.height(), int(height)))));
        bareRoot->setSize(bare.size());
        bare.show();
        bench::checkWork(firstFrame(bare), "a window drew no frame");
        bareShows.push_back(double(timer.nsecsElapsed()) / 1e6);
        bare.hide();
    }
    const double show = bench::median(shows);
    const double bareShow = bench::median(bareShows);
    const double bareRefit = bench::medianMs([&] {
        const double height = measure();
        if (height > bare.height())
            bare.resize(bare.width(), int(height));
    }, runs);

    bench::printResult("home panel show to first frame", show, bareShow, bench::Target::ratio(1.5));
    bench::printResult("home panel refit", refit, bareRefit, bench::Target::ratio(1.5));
    return 0;
}
