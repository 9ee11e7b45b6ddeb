// The welcome window to its first frame: opening it (the flow, the window
// and the first page built), and a step change through go(to:) between the
// help and circle steps, each beside a bare window of plain Qt Quick items
// drawing what ours draws for that step (read off our window: the paper,
// header, page and footer as the same texts, boxes, symbols, fields and
// click areas at the same places, the desk's cards as their boxes and texts
// upright), made afresh for each show or step as ours makes its page
// afresh. The step change once measured 4 to 5 times a floor that drew
// only the page in a smaller window: on a loaded machine
// (load 11 to 20, builds beside) ours took 22 to 69 ms to its frame against
// 14 to 17 ms, at load 10 the same code took 10 ms against 8 ms. Its CPU
// time is small (the flow's go and its preferences write under 1 % of the
// run's samples): the wall time is the drawing of the whole window, which
// the floor now does too. The open is timed with every file compiled before,
// so a launch's type loading is not in it: each open makes the flow, the
// window and the first page's items and lays out their text; the failure
// notice and the code card are made only when they show. The line "where
// the open's time goes" gives each side's phases (made, exposed and
// polished, sync, render, swap; medians of the runs). Last measured (15
// runs, the machine shared with other builds): before, at a load of 17,
// the open 16.9-18.1 ms against 9.5-11.2 (1.76, 1.51 and 1.88 times in
// three runs); ours made 6.3, polished 3.4, sync 1.3, render 5.1 against the
// floor's 2.8, 0.9, 0.5 and 2.7. The paper was a canvas painting its 667
// dots in script on every open (3 ms of the polish, more in the render), the
// desk cards were laid out twice an open, and each of the progress's eight
// marks made a capsule, a check, a canvas and a dot. After, at a load of
// 6, the open 11.8-14.0 ms against 8.5-12.2 (1.15, 1.15 and 1.38; 2.13 in
// one run at 17.6 against 8.3), at a load of 8-9 with builds beside
// 14.2-19.3 against 11.3-15.8 (1.29, 1.13, 1.63 and 1.22), at a load of 30
// 15.2-17.7 against 10.1-12.4 (1.50, 1.47 and 1.43); ours made 4.7-7.1,
// polished 0.4-0.5, sync 1.3-1.6, render 5.1-7.1 against 2.8-3.7, 1.0-1.6,
// 0.5-0.7 and 2.8-3.4; the step change 5.7-9.8 against 7.1-8.4. What was
// left of the gap was the desk's tilted cards: the software renderer drew
// their texts and rounded boxes through a turned painter (with no desk,
// ours rendered in 1.1 ms against 2.3), where the floor draws them upright.
// Each card is now one item drawing its shadow, paper and texts into one
// picture, shown turned; the floor still reads it as its two boxes and
// three texts, upright. Measured side by side (12 runs each, the old and
// the new program taking turns, software renderer), at a load of 18-22:
// before 11.4-16.3 ms against 8.1-11.5 (1.18-1.55, one run missed), render
// 5.1 against 2.8; after (the shadow a picture of its own) 10.4-13.8
// against 8.1-10.6 (1.03-1.62, one run missed), render 3.2 against 2.9.
// With the shadow in the card's picture, at a load of 41-45: before
// 16.9-26.0 against 10.5-15.7 (1.17-2.07, median 1.50, six runs missed);
// after 11.8-20.3 against 8.8-15.2 (0.94-1.68, median 1.30, two missed).
// Medians, ours against the floor: made 8.8 to 7.8 against 3.4-4.2,
// polished 0.6 to 1.6 (drawing the four pictures, 0.25-0.3 ms each)
// against 1.5-1.8, sync 2.2 to 1.7 against 0.6, render 8.4 to 4.3 against
// 3.2-3.5. The desk now costs about 0.4 ms of the making, 0.8 of the polish
// and 0.7 of the render; what is left is the making of the rest of the
// page, and it moves with the load from one run to the next. The account
// page made 139 items, 54 of them hidden (the lines of a sign-in under way,
// each with its thinking mark, and the signed-in lines); the lines of a
// sign-in under way are now made when they show, leaving 122 items, 37
// hidden, against the 64 parts the floor draws. Four runs each, the old and
// the new program taking turns, at a load of 9 to 10: before, the open 9.7
// to 11.4 ms against 8.1 to 10.9 (0.89 to 1.26), made 4.4 to 5.1 against
// 2.7 to 3.7; after, 9.0 to 11.7 against 7.4 to 9.7 (1.10 to 1.21), made
// 3.8 to 4.8 against 2.5 to 2.8. The signed-in lines stay made, hidden,
// while signed out: callers hold on to them across a sign-out and in again.
// What is left of "made" is the making of the items the page shows (ours
// 4.3 ms for 122 items, the floor 2.7 for 64) and, under load, the wait for the
// CPU, which moves the making of both sides from run to run (5.5 to 12.1 ms
// for ours, 2.6 to 4.4 for the floor's, at a load of 25).
// Run under a real X server:
//
//   scripts/with-own-display build/bench/bench_welcomewindow [runs]
//
// Target: at most 1.5 times the bare window's time.

#include "FakeCloud.h"
#include "ResultLine.h"
#include "FakeTourMusic.h"
#include "FramePhases.h"
#include "FrameTime.h"
#include "MedianTime.h"
#include "PlainScene.h"
#include "ViewEngine.h"

#include "app/compose/OnboardingComposition.h"
#include "app/views/ShellWindows.h"
#include "onboarding/AccountViews.h"
#include "onboarding/CircleStep.h"
#include "onboarding/DeskCard.h"
#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"
#include "store/Preferences.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)

using namespace vimsel;

namespace {

const QUrl viewFile(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/OnboardingView.qml"));

// A flow with the application's page table, on a fake account.
struct Flows {
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    test::FakeCloud cloud;
    test::FakeTourMusic music;
    std::function<void(QString)> heard;

    std::unique_ptr<WelcomeFlow> make()
    {
        WelcomeFlow::Services services;
        services.preferences = &preferences;
        services.cloud = &cloud;
        services.pages = OnboardingComposition::pages();
        services.interview.heard = HeardWordsSlot(&heard);
        services.pageModels.insert(WelcomeStep::circle, [](WelcomeFlow& flow, QObject* page) -> QObject* {
            return new CircleStep(flow, page);
        });
        return std::make_unique<WelcomeFlow>(std::move(services));
    }
};

// The scene with each desk card drawn as its parts, upright: its shadow
// and paper as boxes and its three texts, where the reading saw one picture.
bench::PlainScene withDeskCards(bench::PlainScene scene, QQuickItem* root)
{
    const auto at = [root](QQuickItem* item, const QRectF& part) {
        const QRectF placed = item->mapRectToItem(root, part);
        return QVariantMap{{QStringLiteral("x"), placed.x()},
                           {QStringLiteral("y"), placed.y()},
                           {QStringLiteral("width"), placed.width()},
                           {QStringLiteral("height"), placed.height()}};
    };
    QList<DeskCard*> cards;
    const std::function<void(QQuickItem*)> find = [&cards, &find](QQuickItem* item) {
        if (auto* card = qobject_cast<DeskCard*>(item))
            cards << card;
        for (QQuickItem* child : item->childItems())
            find(child);
    };
    find(root);
    for (DeskCard* card : cards) {
        const QVariantMap whole = at(card, QRectF(0, 0, card->width(), card->height()));
        scene.symbols.removeIf([&whole](const QVariant& part) { return part.toMap() == whole; });
        const QVariantMap drawn = card->card();
        const bool butter = drawn.value(QStringLiteral("butter")).toBool();
        const double padding = butter ? 18 : 16;
        const double width = card->width() - 2 * padding;
        for (const QColor& color : {WelcomeLook::shared().fixedInk(), card->fill()}) {
            QVariantMap box = at(card, QRectF(0, 0, card->width(), card->height()));
            box.insert(QStringLiteral("color"), color);
            box.insert(QStringLiteral("radius"), drawn.value(QStringLiteral("radius")));
            box.insert(QStringLiteral("border"), 0);
            box.insert(QStringLiteral("borderColor"), QColor());
            scene.boxes.append(box);
        }
        const QRectF body = card->textBox();
        const auto text = [&](const QString& words, double y, int size, int weight, const QColor& color, bool wraps) {
            QVariantMap part = at(card, QRectF(padding, y, width, wraps ? body.height() : size * 1.3));
            part.insert(QStringLiteral("text"), words);
            part.insert(QStringLiteral("size"), size);
            part.insert(QStringLiteral("weight"), weight);
            part.insert(QStringLiteral("wraps"), wraps);
            part.insert(QStringLiteral("elides"), false);
            part.insert(QStringLiteral("color"), color);
            scene.texts.append(part);
        };
        text(drawn.value(QStringLiteral("tag")).toString().toUpper(), padding, 11, QFont::DemiBold,
             drawn.value(QStringLiteral("tagColor")).value<QColor>(), false);
        text(drawn.value(QStringLiteral("title")).toString(), padding + 22, butter ? 19 : 18, QFont::Bold,
             WelcomeLook::shared().fixedInk(), false);
        text(card->text(), body.top(), 13, QFont::Normal, drawn.value(QStringLiteral("textColor")).value<QColor>(), true);
    }
    return scene;
}

// A bare window of the welcome's size showing `scene`, made afresh.
struct BareWindow {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> scene;

    BareWindow() { window.resize(800, 640); }

    bool show(QQmlComponent& component, const bench::PlainScene& drawn, bench::FramePhases* phases = nullptr)
    {
        if (phases)
            phases->start();
        scene.reset();
        scene = bench::makeView<QQuickItem>(component, "the bare window", drawn.properties());
        if (!scene)
            return false;
        scene->setParentItem(window.contentItem());
        scene->setSize(window.size());
        if (phases)
            phases->madeWindow(window);
        window.show();
        const bool framed = bench::nextFrame(window);
        if (phases && framed)
            phases->framed();
        return framed;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(15);
    QQmlEngine& engine = bench::viewEngine();
    Flows flows;
    AccountViews::shared().cloud = &flows.cloud;
    // Compiled once before any timing, so neither side pays for it.
    for (const QUrl& file : OnboardingComposition::pages())
        QQmlComponent(&engine, file);
    QQmlComponent(&engine, viewFile);
    QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/WelcomeWindow.qml")));

    ShellWindows::Inputs in;
    in.engine = &engine;
    in.preferences = &flows.preferences;
    in.tourMusic = &flows.music;
    // The flow's making, timed apart from the window's.
    std::vector<double> flowMs;
    in.makeOnboardingFlow = [&flows, &flowMs]() -> std::unique_ptr<OnboardingFlow> {
        QElapsedTimer made;
        made.start();
        std::unique_ptr<OnboardingFlow> flow = flows.make();
        flowMs.push_back(double(made.nsecsElapsed()) / 1e6);
        return flow;
    };
    ShellWindows windows(in);
    bool shown = true;
    bench::FramePhases phases;
    const double open = bench::medianMs([&] {
        phases.start();
        windows.showWelcome();
        QQuickWindow* window = windows.window(WindowHost::Window::welcome);
        if (window)
            phases.madeWindow(*window);
        shown = shown && window && bench::nextFrame(*window);
        if (shown)
            phases.framed();
    }, runs);
    if (!shown) {
        std::printf("the welcome window did not show\n");
        return 1;
    }

    // What our window draws at the welcome step, and at each step the change goes between.
    QQuickWindow* window = windows.window(WindowHost::Window::welcome);
    bench::nextFrame(*window);
    auto* flow = qobject_cast<WelcomeFlow*>(window->property("flow").value<QObject*>());
    const auto drawnAt = [&](WelcomeStep step) {
        flow->go(step);
        bench::nextFrame(*window);
        bench::nextFrame(*window);
        return bench::PlainScene::read(window->contentItem());
    };
    const bench::PlainScene welcome = withDeskCards(bench::PlainScene::read(window->contentItem()), window->contentItem());
    // Read at circle first, so that the timed changes start from help.
    const bench::PlainScene circle = drawnAt(WelcomeStep::circle);
    const bench::PlainScene help = drawnAt(WelcomeStep::help);
    std::printf("our window draws %lld parts at the welcome step, %lld at help, %lld at circle\n",
                qlonglong(welcome.count()), qlonglong(help.count()), qlonglong(circle.count()));

    QQmlComponent sceneComponent(&engine);
    sceneComponent.setData(bench::PlainScene::component, QUrl());
    bench::FramePhases barePhases;
    const double openBare = bench::medianMs([&] {
        BareWindow bare;
        shown = shown && bare.show(sceneComponent, welcome, &barePhases);
    }, runs);
    if (!shown)
        return 1;
    std::printf("where the open's time goes: ours %s (the flow made in %.1f of it); the bare window %s\n",
                phases.line().c_str(), bench::median(flowMs), barePhases.line().c_str());
    bench::printResult("welcome open to first frame", open, openBare, bench::Target::ratio(1.5));

    // A step change: the flow goes between the help and circle steps.
    bool other = false;
    const double go = bench::medianMs([&] {
        other = !other;
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        flow->go(other ? WelcomeStep::circle : WelcomeStep::help);
        bench::checkWork(swapped.wait(60000), "a window drew no frame");
    }, runs * 2);
    window->close();

    BareWindow bare;
    bare.show(sceneComponent, help);
    const double goBare = bench::medianMs([&] {
        other = !other;
        shown = shown && bare.show(sceneComponent, other ? circle : help);
    }, runs * 2);
    if (!shown)
        return 1;
    bench::printResult("go(to:) to first frame", go, goBare, bench::Target::ratio(1.5));
    return 0;
}
