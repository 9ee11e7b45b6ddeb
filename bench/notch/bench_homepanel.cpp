// The home panel's show to its first frame, and one refit with three
// working jobs, five results and seven earlier chips, each beside the same
// content shown in a bare window of the panel's size and measured there at
// the panel's width (the floor).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_homepanel [runs]
//
// Target: each at most 1.5 times its floor.

#include "HomeFixture.h"
#include "ResultLine.h"
#include "MedianTime.h"

#include "notch/HomePanelWindow.h"
#include "notch/HomeView.h"
#include "notch/QuickSettingsModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <QElapsedTimer>

#include <algorithm>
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
        done.finishedAt = QDateTime::currentDateTime().addSecs(-60);
        f.jobs.finished.append(done);
    }
}

bool firstFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(5000);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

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

    std::vector<double> shows;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        panel.show(false, HomePanel::Page::Home);
        f.clock.advance(0);
        firstFrame(*window);
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        panel.hide();
        f.clock.advance(1);
    }
    std::sort(shows.begin(), shows.end());
    const double show = shows[shows.size() / 2];
    panel.show(true, HomePanel::Page::Home);
    f.clock.advance(0);
    const double refit = bench::medianMs([&] {
        panel.refit();
        f.clock.advance(1);
    }, runs);

    // The floor: the same content in a bare window of the panel's size, laid
    // out at the panel's width.
    const QSize shown = window->size();
    HomeView view(panel, true);
    QuickSettingsModel quick(panel);
    QQuickWindow bare;
    bare.resize(shown);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/HomePanelContent.qml")));
    auto* content = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("view"), QVariant::fromValue(&view)},
         {QStringLiteral("state"), QVariant::fromValue(&panel.state())},
         {QStringLiteral("quick"), QVariant::fromValue(&quick)},
         {QStringLiteral("contentWidth"), double(shown.width())}}));
    if (!content) {
        std::printf("the content did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    content->setParentItem(bare.contentItem());
    bool flip = false;
    const double bareShow = bench::medianMs([&] {
        // A changed scene, as the panel's is on every show.
        flip = !flip;
        content->setOpacity(flip ? 0.999 : 1.0);
        bare.show();
        firstFrame(bare);
        bare.hide();
    }, runs);
    const double bareMeasure = bench::medianMs([&] {
        Q_EMIT view.changed();
        content->ensurePolished();
        (void)content->implicitHeight();
    }, runs);

    std::printf("show to first frame: %.2f ms (bare window %.2f ms, ratio %.2f)\n", show, bareShow, show / bareShow);
    bench::printResult("home panel show to first frame", show, bareShow, bench::Target::ratio(1.5));
    std::printf("refit: %.2f ms (bare measure %.2f ms, ratio %.2f)\n", refit, bareMeasure, refit / bareMeasure);
    bench::printResult("home panel refit", refit, bareMeasure, bench::Target::ratio(1.5));
    delete content;
    return 0;
}
