// A still picture of a stored board of six items, beside a bare render-
// control render of the same view from a ready model (the floor).
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_boardpreview [runs]
//
// Target: at most 3 times the floor.

#include "FirstFrame.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "ViewEngine.h"

#include "boards/BoardModel.h"
#include "boards/BoardPreview.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "kit/mark/RendersStill.h"
#include "platform/Clock.h"
#include "kit/BrandFonts.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

// Times BoardPreview::preview on a fixed board text, then times a hand-driven render of
// BoardView.qml into a QImage. Both sides share one QML engine and one screen rectangle, so they
// lay out for the same space. The last picture from each side is kept and checked for content
// before the result is reported. The import here pulls the statically linked QML plugin into the
// program.
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

const QString six = QStringLiteral(
    R"({"title":"Six things","items":[{"chart":{"kind":"bar","points":[["Q1",3],["Q2",5],["Q3",4]]}},)"
    R"({"note":"Remember"},{"list":["one","two","three"]},{"photo":"cat"},{"text":"A short paragraph."},)"
    R"({"page":"- first\n- second"}]})");

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    registerBrandFonts();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(10);
    QQmlEngine engine;
    const QRectF screen(0, 0, 1512, 982);
    std::optional<QImage> made;
    const double preview = bench::medianMs([&] { made = BoardPreview::preview(engine, six, screen); }, runs);

    // The floor: the same view from a ready model, rendered through a bare
    // render control by the software renderer.
    setRendersStill(true);
    BoardModel model(*BoardReader::parse(six), BoardMetrics::forScreen(screen, 1));
    BoardViewModel view(model, {}, platform::Clock::system(), {});
    view.startReveal();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml")));
    const QSize size = view.panelSize().toSize();
    bool loaded = true;
    QImage drawn;
    const double floor = bench::medianMs([&] {
        // Control, window and picture are new in each run, so their setup counts towards the
        // floor. The window uses the control and the target points at the picture, so those two
        // must be declared first. The root item is declared last and so is destroyed before the
        // window it sits in.
        QQuickRenderControl control;
        QQuickWindow window(&control);
        window.setGeometry(QRect(QPoint(), size));
        // The picture has twice the logical size each way: a 400 by 300 panel gets 800 by 600
        // pixels. The ratio of 2 on both picture and target keeps the item sizes logical.
        QImage picture(size * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(&picture);
        target.setDevicePixelRatio(2);
        window.setRenderTarget(target);
        std::unique_ptr<QQuickItem> root =
            bench::makeView<QQuickItem>(component, "the board view", {{QStringLiteral("view"), QVariant::fromValue(&view)}});
        if (!root) {
            loaded = false;
            return;
        }
        root->setParentItem(window.contentItem());
        root->setSize(size);
        // Polishing settles the layout before sync copies the items' state into the scene graph.
        // Rendering must fall between beginFrame and endFrame, and the picture is read after that.
        control.polishItems();
        control.beginFrame();
        control.sync();
        control.render();
        control.endFrame();
        drawn = picture;
    }, runs);
    // Cleared before the exit below, so a failed load leaves the flag off too.
    setRendersStill(false);
    if (!loaded)
        return 1;
    std::printf("preview: %.2f ms (bare render %.2f ms, ratio %.2f)\n", preview, floor, preview / floor);
    // Both draw the board.
    bench::checkWork("board preview of six items", made && !made->isNull() && bench::drawsSomething(*made),
                     "ours drew no preview");
    bench::checkWork("board preview of six items", bench::drawsSomething(drawn), "the floor drew nothing");
    bench::printResult("board preview of six items", preview, floor, bench::Target::ratio(3.0));
    return 0;
}
