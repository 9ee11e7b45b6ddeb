// Memory given back by closed sketches: the 300-box sketch shown in the
// stage's own panel (its program run by the sandboxed runner) and closed,
// ten times in a row; the process's resident memory once each panel is
// gone, beside the memory before the first show. On a private Xvfb with the
// graphics stack (llvmpipe) and the threaded render loop:
//
//   build/bench/bench_sketchmemory [rounds]
//
// Target: after the last round within 10 % of after the first.

#include "SketchPanelBench.h"
#include "ResultLine.h"

#include "kit/BrandFonts.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "sketches/stage/SketchPartList.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

const QRectF display(0, 0, 1512, 982);

QString program()
{
    return QStringLiteral("for (var i = 0; i < 300; i++) box({size: [0.2, 0.2, 0.2], at: [(i % 20 - 10) * 0.3, "
                          "Math.floor(i / 20) * 0.3, 0], color: '#336699'})\n");
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}



// One show of the sketch until it is built and drawn, then its close.
bool showAndClose(SketchStage& stage)
{
    Sketch* sketch = stage.start(QStringLiteral("boxes"), QStringLiteral("Boxes"), false, display);
    StagedSketch* staged = stage.staged(QStringLiteral("boxes"));
    QPointer<QWindow> window(stage.panel(QStringLiteral("boxes")));
    sketch->runtime()->feed(program());
    sketch->finish();
    if (!bench::waitFor([&] { return !sketch->isBuilding() && staged->partList()->count() == 300; }, 180000)) {
        std::printf("the sketch did not build (%d parts)\n", staged->partList()->count());
        return false;
    }
    bench::settle(1000);
    stage.close(QStringLiteral("boxes"));
    // Gone: faded, hidden and deleted.
    if (!bench::waitFor([&] { return !window; }, 30000))
        return false;
    // The stage hands the freed heap back a second after the panel went.
    bench::settle(2000);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!bench::startGraphicsDisplay(server))
        return 1;
    QGuiApplication app(argc, argv);
    registerInterfaceFonts();
    const int rounds = argc > 1 ? std::max(2, atoi(argv[1])) : std::max(2, vimsel::bench::runCount(10));

    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    platform::X11OverlayShaping shaping;
    SketchStage stage(bench::sketchStageServices(preferences, shaping));
    const double before = residentMb();
    double first = 0, last = 0;
    for (int round = 1; round <= rounds; ++round) {
        if (!showAndClose(stage))
            return 1;
        last = residentMb();
        if (round == 1)
            first = last;
        std::printf("round %d: %.0f MB resident after the close\n", round, last);
    }
    std::printf("resident memory before the first show %.0f MB, after it %.0f MB, after %d rounds %.0f MB, "
                "ratio %.2f (target <= 1.10)\n",
                before, first, rounds, last, last / first);
    bench::printResult("resident memory after ten sketches beside after the first", last, first,
                       bench::Target::ratio(1.1), "MB");
    return 0;
}
