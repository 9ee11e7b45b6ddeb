// The process's CPU time over 10 s of the circle practice page (its ring
// drawing in on a 4 s loop with the orb at its tip), beside a bare Shapes
// window of the page's size drawing the same ring path in on the same loop
// at the same rate; and of the interview's voice bars (the kit's bars as the
// heard bubble sets them), beside seven bare rectangles taking the same
// heights on the same 67 ms timer in a window of the same size. Run under a
// real X server:
//
//   scripts/with-own-display build/bench/bench_practicemotion [seconds]
//
// Target: at most 1.5 times the bare window's CPU time.

#include "FakeCloud.h"
#include "ResultLine.h"
#include "FrameTime.h"
#include "ViewEngine.h"

#include "onboarding/CircleStep.h"
#include "onboarding/RingStroke.h"
#include "onboarding/WelcomeFlow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)

using namespace vimsel;

namespace {

// The ring as a polyline, drawn in as the circle page draws it.
const QByteArray bareRing = R"(
import QtQuick
import QtQuick.Shapes
Item {
    id: view
    required property var points
    width: 300
    height: 190
    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: "#E8541A"
            strokeWidth: 7
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathPolyline { id: line }
        }
    }
    Timer {
        interval: 33
        repeat: true
        running: true
        onTriggered: {
            const drawn = Math.min(Math.max(((Date.now() / 1000) % 4 - 0.6) * 0.5, 0), 1)
            line.path = view.points.slice(0, Math.max(2, Math.round(drawn * view.points.length)))
        }
    }
}
)";

// The interview's voice bars: the kit's, moving as the heard bubble has them.
const QByteArray interviewBars = R"(
import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding
VoiceBars {
    moving: true
    interval: 67
    clock: function() { return BubbleText.referenceSeconds(Date.now()) }
    t: BubbleText.referenceSeconds(Date.now())
    barHeight: function(index, t) { return BubbleText.barHeight(index, t, false) }
    tone: "#4A7DFF"
}
)";

// Seven rectangles of the same widths, gaps and colours taking the same
// heights on the same timer, in plain Qt Quick.
const QByteArray bareBars = R"(
import QtQuick
Row {
    id: bars
    property real t: Date.now() / 1000
    spacing: 3
    height: 18
    Timer {
        interval: 67
        repeat: true
        running: true
        onTriggered: bars.t = Date.now() / 1000
    }
    Repeater {
        model: 7
        Rectangle {
            required property int index
            readonly property var bases: [6, 14, 18, 10, 16, 7, 12]
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            radius: 1.5
            height: bases[index] * (0.7 + 0.3 * Math.sin(6 * bars.t + 0.9 * index))
            color: index % 4 < 2 ? "#4A7DFF" : "#FF6A2B"
        }
    }
}
)";

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Shows `view` in a new window of `size` and gives the process's CPU time,
// in seconds, over `seconds` of its motion.
double cpuOver(QObject* view, QSize size, double seconds)
{
    auto* item = qobject_cast<QQuickItem*>(view);
    if (!item)
        return -1;
    QQuickWindow window;
    window.resize(size);
    item->setParentItem(window.contentItem());
    window.show();
    bench::nextFrame(window);
    const double start = processSeconds();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double used = processSeconds() - start;
    item->setParentItem(nullptr);
    return used;
}

// The object a QML text makes, or null with its errors printed.
std::unique_ptr<QObject> fromText(QQmlEngine& engine, const QByteArray& text, const char* what,
                                  const QVariantMap& properties = {})
{
    QQmlComponent component(&engine);
    component.setData(text, QUrl(QStringLiteral("qrc:/bench/") + QString::fromLatin1(what) + QStringLiteral(".qml")));
    return bench::makeView(component, what, properties);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, atof(argv[1])) : vimsel::bench::checking() ? 2 : 10;
    QQmlEngine& engine = bench::viewEngine();

    test::FakeCloud cloud;
    std::function<void(QString)> heard;
    WelcomeFlow::Services services;
    services.cloud = &cloud;
    services.interview.heard = HeardWordsSlot(&heard);
    services.pageModels.insert(WelcomeStep::circle, [](WelcomeFlow& flow, QObject* page) -> QObject* {
        return new CircleStep(flow, page);
    });
    WelcomeFlow flow(services);
    flow.go(WelcomeStep::circle);
    QQmlComponent pageComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/CircleStepPage.qml")));
    std::unique_ptr<QObject> page =
        bench::makeView(pageComponent, "the circle page", {{QStringLiteral("flow"), QVariant::fromValue(&flow)}});
    std::unique_ptr<QObject> bars = fromText(engine, interviewBars, "InterviewBars");

    QVariantList points;
    for (int i = 0; i <= 120; ++i)
        points.append(RingStroke::ring().pointAtPercent(i / 120.0));
    std::unique_ptr<QObject> ring = fromText(engine, bareRing, "BareRing", {{QStringLiteral("points"), points}});
    std::unique_ptr<QObject> plainBars = fromText(engine, bareBars, "BareBars");
    if (!page || !bars || !ring || !plainBars)
        return 1;
    if (auto* item = qobject_cast<QQuickItem*>(page.get()))
        item->setSize({800, 512});

    // Each side draws into a window of the same size: a window redraws whole.
    const QSize pageSize(800, 512);
    const double barePage = cpuOver(ring.get(), pageSize, seconds);
    const double circle = cpuOver(page.get(), pageSize, seconds);
    const double voice = cpuOver(bars.get(), {60, 18}, seconds);
    const double bare = cpuOver(plainBars.get(), {60, 18}, seconds);
    std::printf("circle page %.0f ms CPU in %.0f s, bare Shapes ring %.0f ms, ratio %.2f (target <= 1.50)\n",
                circle * 1000, seconds, barePage * 1000, circle / barePage);
    bench::printResult("circle practice page CPU", circle * 1000, barePage * 1000, bench::Target::ratio(1.5));
    std::printf("voice bars %.0f ms CPU in %.0f s, bare bars %.0f ms, ratio %.2f (target <= 1.50)\n",
                voice * 1000, seconds, bare * 1000, voice / bare);
    bench::printResult("interview voice bars CPU", voice * 1000, bare * 1000, bench::Target::ratio(1.5));
    return 0;
}
