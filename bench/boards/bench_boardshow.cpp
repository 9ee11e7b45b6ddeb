// A board of eight items shown by the board manager to its first frame,
// beside a bare window showing the same view from a ready model (the floor).
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_boardshow [runs]
//
// Target: at most 1.5 times the floor.

#include "MedianTime.h"
#include "ResultLine.h"
#include "ViewEngine.h"

#include "boards/BoardModel.h"
#include "boards/BoardPanels.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "kit/BrandFonts.h"
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

// Times a full cycle of the board panels, from show through the first swapped frame to close, and
// then the same board in a plain QQuickWindow. Both sides share the engine and the screen
// rectangle and wait in firstFrame. The model and view for the plain window are made once, outside
// its timing. If that view fails to load, the program returns 1 without reporting a ratio.
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

const QString eight = QStringLiteral(
    R"({"title":"Eight things","items":[)"
    R"({"flow":[{"text":"Plan","sub":"what to do"},{"text":"Build","color":"yellow"},{"text":"Ship","big":true}]},)"
    R"({"timeline":[{"text":"1990","sub":"Start"},"2000","2010",{"text":"2020","big":true}]},)"
    R"({"bars":[["Rent",900,"red"],["Food",450],["Fun",120,"green"]],"unit":"€"},)"
    R"({"text":"A paragraph of text that wraps over more than one line on the board."},)"
    R"({"note":"Remember the milk"},{"list":["one","two","three"]},)"
    R"({"chart":{"kind":"bar","y":"Sales","points":[["Q1",3],["Q2",5],["Q3",4]]}},{"page":"- first\n- second"}]})");

// Runs the event loop until the window swaps a frame, or gives false after 60 seconds. A swap that
// came before the spy was made does not count, so call this straight after showing the window.
bool firstFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(60000);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    registerBrandFonts();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(15);
    QQmlEngine engine;
    const QRectF screen(0, 0, 1512, 982);

    BoardPanels::Services services;
    services.engine = &engine;
    BoardPanels boards(services);
    constexpr const char* path = "board of eight items shown to first frame";
    const double show = bench::medianMs([&] {
        boards.show(eight, screen, 1);
        auto* window = boards.openIds().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow*>(boards.panel(boards.openIds().last()));
        // firstFrame is the wait for the board to be drawn, and it runs as an argument of the
        // check, so taking out the check would take the wait out of the timing. With no window,
        // the && skips it.
        bench::checkWork(path, window && firstFrame(*window), "our board drew no frame");
        // Closing and handling the pending events sit inside the timed lambda, so they count in
        // the figure, as destroying the bare window does in the floor.
        boards.closeAll();
        QCoreApplication::processEvents();
    }, runs);

    // The floor: a new bare window showing the same view from a ready model.
    BoardModel model(*BoardReader::parse(eight), BoardMetrics::forScreen(screen, 1));
    BoardViewModel view(model, {}, platform::Clock::system(), {});
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml")));
    bool loaded = true;
    const double floor = bench::medianMs([&] {
        QQuickWindow bare;
        bare.setColor(Qt::transparent);
        bare.resize(view.panelSize().toSize());
        std::unique_ptr<QQuickItem> content =
            bench::makeView<QQuickItem>(component, "the board view", {{QStringLiteral("view"), QVariant::fromValue(&view)}});
        if (!content) {
            // The return leaves the lambda alone and later runs may still follow, so the flag
            // carries the failure out to main.
            loaded = false;
            return;
        }
        content->setParentItem(bare.contentItem());
        // Shown after the content has its parent, so that the first frame holds the board.
        bare.show();
        bench::checkWork(path, firstFrame(bare), "the bare window drew no frame");
    }, runs);
    if (!loaded)
        return 1;
    std::printf("show to first frame: %.2f ms (bare window %.2f ms, ratio %.2f)\n", show, floor, show / floor);
    bench::printResult(path, show, floor, bench::Target::ratio(1.5));
    return 0;
}
