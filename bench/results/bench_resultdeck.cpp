// The job-finished notice's deck view from show to its first frame, with
// three unseen results whose thumbnails are cached, its values computed
// from the deck on each show, beside the same view made and shown on
// values computed once (the floor).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_resultdeck [runs]
//
// Target: at most 1.5 times its floor.

#include "MedianTime.h"
#include "ResultLine.h"
#include "ViewEngine.h"
#include "ResultsFixture.h"

#include "results/ResultDeckLook.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

bool firstFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(60000);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(15);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    test::ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    for (int i = 0; i < 3; ++i) {
        Job& job = f.add(QStringLiteral("Result %1").arg(i), Job::Status::done, 60 + i,
                         QStringLiteral("Done.\nOUTCOME: {\"outcome\":\"Kettles found\",\"numbers\":[{\"value\":\"$39\","
                                        "\"label\":\"price\",\"was\":\"$45\",\"better\":\"lower\"}]}"));
        job.outputs = {QStringLiteral("picture.png")};
        f.write(job, QStringLiteral("output/picture.png"));
    }
    ResultDeckService& deck = f.make();
    QImage cached(208, 208, QImage::Format_ARGB32);
    cached.fill(Qt::darkCyan);
    const ResultCardLook::Services services{deck, [&cached](const QString&, int, auto done) { done(cached); }};
    const QUuid extra = deck.cardJobs().constFirst().id;

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/ResultDeckView.qml")));
    QQuickWindow window;
    window.resize(420, 400);
    bool loaded = true;
    const double show = bench::medianMs([&] {
        ResultDeckLook look(services, 400, extra);
        std::unique_ptr<QQuickItem> view =
            bench::makeView<QQuickItem>(component, "the deck view", {{QStringLiteral("look"), QVariant::fromValue(&look)}});
        if (!view) {
            loaded = false;
            return;
        }
        view->setParentItem(window.contentItem());
        window.show();
        vimsel::bench::checkWork(firstFrame(window), "a window drew no frame");
        window.hide();
    }, runs);

    // The floor: the same view made and shown on values computed once.
    ResultDeckLook fixed(services, 400, extra);
    const double floor = bench::medianMs([&] {
        std::unique_ptr<QQuickItem> view =
            bench::makeView<QQuickItem>(component, "the deck view", {{QStringLiteral("look"), QVariant::fromValue(&fixed)}});
        if (!view) {
            loaded = false;
            return;
        }
        view->setParentItem(window.contentItem());
        window.show();
        vimsel::bench::checkWork(firstFrame(window), "a window drew no frame");
        window.hide();
    }, runs);
    if (!loaded)
        return 1;

    std::printf("show to first frame: %.2f ms (floor %.2f ms, ratio %.2f)\n", show, floor, show / floor);
    bench::printResult("result deck show to first frame", show, floor, bench::Target::ratio(1.5));
    return 0;
}
