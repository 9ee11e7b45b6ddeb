// The job page from open() to its first frame, beside the same view made
// from a model given fixed values. The target is a ratio of at most 1.5.

#include "BenchJobs.h"
#include "jobpage/JobPageWindow.h"
#include "jobpage/PageModel.h"
#include "jobs/BackgroundJobs.h"
#include "kit/surface/NotchCardPanel.h"
#include "MedianTime.h"
#include "ResultLine.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

// Measures the wait for a window's first frame in two ways: through JobPageWindow, which is given
// only a job's id, and through a PageModel and NotchCardPanel put together by hand with the same
// job and text. Each run makes and destroys its own window, while both sides share one QML engine
// and one job. The QML modules are linked in statically, and these imports keep their plugins in
// the program so that the engine can find them.
Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

void waitForFrame(QQuickWindow& window)
{
    // The loop ends at the first frame or after 5,000 ms, whichever comes first, so a window that
    // draws nothing cannot hang the run; its time then shows as about 5,000 ms. The loop is the
    // timer's context object, so a timer still pending when the function returns is dropped with
    // it.
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // QGuiApplication picks its platform when constructed, so the default must be set before it. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QTemporaryDir data;
    bench::NoRunner runner;
    const BackgroundJobs::Hooks hooks = bench::benchJobHooks(1);
    BackgroundJobs jobs(data.path(), runner, hooks);
    const auto job = jobs.startJob(QStringLiteral("Bench"), QStringLiteral("b"), std::nullopt, std::nullopt);
    // Steps 0 to 2 are completed and 3 to 7 pending. Both sides show this same job, so the steps
    // weigh on both alike.
    jobs.updateJob(job->id, [](Job& j) {
        for (int i = 0; i < 8; ++i)
            j.steps.append({QStringLiteral("Step %1").arg(i), i < 3 ? QStringLiteral("completed") : QStringLiteral("pending")});
    });
    QFile file(QDir(jobs.folder(*job)).filePath(QStringLiteral("page.md")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // Keep this text equal to the one passed to model.show() below, or the two sides draw
    // different pages.
    file.write("# Bench\n> An answer\nA paragraph.\n");
    file.close();

    // This side runs first, so its first run also pays for loading the QML into the shared engine;
    // the median of 21 runs keeps that one slow run out of the figure.
    const double ours = bench::medianMs(
        [&] {
            JobPageWindow::Dependencies deps;
            deps.jobs = &jobs;
            deps.engine = &engine;
            JobPageWindow page(deps);
            page.open(job->id);
            waitForFrame(*page.panel());
        },
        21);
    const double fixed = bench::medianMs(
        [&] {
            // Declared before the panel, which holds a pointer to it, so that the panel is
            // destroyed first.
            PageModel model({});
            model.show(*jobs.job(job->id), QStringLiteral("# Bench\n> An answer\nA paragraph.\n"));
            NotchCardPanel panel(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/JobPage/qml/PageView.qml")),
                                 {{QStringLiteral("model"), QVariant::fromValue(&model)}}, true);
            panel.resize(600, 680);
            panel.show();
            waitForFrame(panel);
        },
        21);
    std::printf("open to first frame %.2f ms, the view on fixed values %.2f ms, ratio %.2f (target <= 1.50)\n", ours,
                fixed, ours / fixed);
    bench::printResult("job page open to first frame", ours, fixed, bench::Target::ratio(1.5));
    return 0;
}
