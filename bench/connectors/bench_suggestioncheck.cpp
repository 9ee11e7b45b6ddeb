// The 15 s connector suggestion check's time on the main thread with
// Chromium in front (a "Budget - Google Sheets" page), beside a bare
// FrontApps::frontmost. The main thread's share is the check's own call
// and every event it handles until the check settles; the window title is
// read on a worker meanwhile and is not counted. Target: a ratio of at
// most 1.5. Runs its own X server, window manager and session bus.
//
//   build/bench/bench_suggestioncheck [runs]

#include "MedianTime.h"
#include "ResultLine.h"
#include "PrivateDesktop.h"

#include "connectors/ConnectorSuggester.h"
#include "platform/Clock.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/windows/X11WindowList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace vimsel;

namespace {

// Adds up the time spent delivering events while `counting` is set.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool counting = false;
    qint64 busyNs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!counting || m_depth > 0)
            return QCoreApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        busyNs += timer.nsecsElapsed();
        --m_depth;
        return handled;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    bench::PrivateDesktop desktop;
    if (!desktop.start(true))
        return 1;
    TimedApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(40);

    platform::AtspiAccessibilityTree tree;
    tree.setEnabled(true);
    test::BrowserPage page("<html><head><title>Budget - Google Sheets</title></head><body><h1>Budget</h1></body></html>");
    platform::X11FrontApps front;
    platform::X11WindowList windows;
    // With the page's title on the window.
    if (!bench::browserInFront(page, front, [&](const platform::FrontApps::App& shown) {
            if (const auto focused = tree.focusedWindow(shown.pid, 0.2); focused && !focused->title.isEmpty())
                return focused->title.contains(QLatin1String("Budget"));
            for (const platform::WindowList::Window& each : windows.onScreen())
                if (each.id == shown.window)
                    return each.title.contains(QLatin1String("Budget"));
            return false;
        }))
        return 1;

    ConnectorSuggester::Services services;
    services.clock = &platform::Clock::system();
    services.frontApps = &front;
    services.accessibility = &tree;
    services.windows = &windows;
    services.signedIn = [] { return false; };
    services.connectors = [] { return QList<Connector>(); };
    services.showBubble = [](const QString&, bool) {};
    ConnectorSuggester suggester(services);

    const auto check = [&] {
        QElapsedTimer call;
        call.start();
        suggester.tick();
        const qint64 own = call.nsecsElapsed();
        app.busyNs = 0;
        app.counting = true;
        while (suggester.scanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        app.counting = false;
        return double(own + app.busyNs) / 1e6;
    };
    // Each check and each bare call after the same rest, as the timer's
    // checks come: the main thread idle, its caches cold.
    const auto rest = [] { QTest::qWait(5); };
    std::vector<double> checks, bares;
    for (int i = 0; i < runs + 1; ++i) {
        rest();
        const double checked = check();
        rest();
        QElapsedTimer bare;
        bare.start();
        (void)front.frontmost();
        const double alone = double(bare.nsecsElapsed()) / 1e6;
        // The first check starts the worker thread; it is not counted.
        if (i > 0) {
            checks.push_back(checked);
            bares.push_back(alone);
        }
    }
    // Every check read the title and counted the sheet.
    if (suggester.seen(QStringLiteral("Google Sheets")) == 0) {
        std::printf("the checks never saw the sheet's title\n");
        return 1;
    }
    const double ours = bench::median(checks);
    const double bare = bench::median(bares);
    std::printf("suggestion check on the main thread %.3f ms, bare FrontApps::frontmost %.3f ms, ratio %.2f "
                "(target <= 1.50)\n",
                ours, bare, ours / bare);
    bench::printResult("connector suggestion check on the main thread", ours, bare, bench::Target::ratio(1.5));
    return 0;
}
