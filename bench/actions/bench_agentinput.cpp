// The agent's input on a private X server: typing 1,600 UTF-16 units beside
// `xdotool type`, and another program's pointer move to the take-over
// beside a bare XInput2 reader of the same move (targets: ratio <= 1.5).

#include "MedianTime.h"
#include "ResultLine.h"
#include "XServer.h"

#include "actions/agents/TakeOver.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace vimsel;

namespace {

void report(const char* what, double ours, double other, const char* otherName)
{
    std::printf("%s: %.1f ms, %s %.1f ms, ratio %.2f (target <= 1.5)\n", what, ours, otherName, other, ours / other);
    bench::printResult(what, ours, other, bench::Target::ratio(1.5));
}

void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(120000);
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    platform::PostedKeys posted;
    platform::XTestKeyPoster keys(posted, server.display().toUtf8());
    const QString text(1600, u'a');
    const int runs = 5;

    const double typing = bench::medianMs(
        [&] {
            bool done = false;
            auto type = [&]() -> QCoro::Task<> {
                co_await keys.typeText(text, std::make_shared<std::atomic<bool>>(false));
                done = true;
            };
            type();
            if (!QTest::qWaitFor([&] { return done; }, 60000))
                std::fprintf(stderr, "typing did not end\n");
        },
        runs);
    const double tool = bench::medianMs([&] { xdotool({QStringLiteral("type"), text}); }, runs);
    report("typing 1,600 units", typing, tool, "xdotool type");

    platform::X11PointerWatch pointer(nullptr, &posted);
    TakeOver watch(TakeOver::Services{&pointer, &platform::Clock::system(), [] { return 1.0; }, {}});
    std::vector<double> toTakeOver;
    std::vector<double> toReader;
    for (int i = 0; i < runs; ++i) {
        bool takenOver = false;
        bool seen = false;
        watch.start([&] { takenOver = true; });
        QTest::qWait(1100);
        // The first move only gives the watch its starting point.
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("0")});
        QTest::qWait(100);
        const QMetaObject::Connection reader = QObject::connect(
            &pointer, &platform::PointerWatch::input, [&](const platform::PointerInput& event) { seen = seen || !event.ours; });
        QElapsedTimer clock;
        clock.start();
        QProcess move;
        move.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                                               QStringLiteral("80"), QStringLiteral("0")});
        if (!QTest::qWaitFor([&] { return seen; }, 10000))
            std::fprintf(stderr, "the move was not seen\n");
        toReader.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!QTest::qWaitFor([&] { return takenOver; }, 10000))
            std::fprintf(stderr, "no take-over\n");
        toTakeOver.push_back(double(clock.nsecsElapsed()) / 1e6);
        move.waitForFinished(10000);
        QObject::disconnect(reader);
        watch.stopAll();
    }
    std::sort(toTakeOver.begin(), toTakeOver.end());
    std::sort(toReader.begin(), toReader.end());
    report("xdotool move to take-over", toTakeOver[runs / 2], toReader[runs / 2], "bare XInput2 reader");
    return 0;
}
