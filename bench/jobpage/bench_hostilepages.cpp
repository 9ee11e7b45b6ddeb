// Job pages of 240 paragraphs (or bullets) of about 1,000 characters of
// marks that make a backtracking inline reader search to the end from every
// mark, from open() to the first frame, beside a page of plain words of the
// same size (the floor) in the same run.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_hostilepages [runs]
//
// Target: at most 2 times the floor for every page. Then the longest time
// the window's event loop does not answer from open() until every row is
// shown, for the plain page and each hostile one: at most 100 ms (the rows
// come in steps).

#include "BenchJobs.h"
#include "jobpage/JobPageWindow.h"
#include "jobpage/PageModel.h"
#include "jobpage/PageRowList.h"
#include "jobs/BackgroundJobs.h"
#include "kit/surface/NotchCardPanel.h"
#include "MedianTime.h"
#include "ResultLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

QByteArray filled(const char* piece, int length)
{
    QByteArray text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// 240 lines of `piece`, as paragraphs or as bullets.
QByteArray page(const char* piece, bool bullets)
{
    QByteArray out = "# A page\n";
    for (int i = 0; i < 240; ++i)
        out += (bullets ? "- " : "") + filled(piece, 1000) + "\n\n";
    return out;
}

struct Page {
    const char* name;
    QByteArray text;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(5);
    QQmlEngine engine;
    QTemporaryDir data;
    bench::NoRunner runner;
    const BackgroundJobs::Hooks hooks = bench::benchJobHooks(1);
    BackgroundJobs jobs(data.path(), runner, hooks);
    const auto job = jobs.startJob(QStringLiteral("Bench"), QStringLiteral("b"), std::nullopt, std::nullopt);
    jobs.updateJob(job->id, [](Job& j) { j.status = Job::Status::done; });
    const QString path = QDir(jobs.folder(*job)).filePath(QStringLiteral("page.md"));

    const auto open = [&](const QByteArray& text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return -1.0;
        file.close();
        return bench::medianMs(
            [&] {
                JobPageWindow::Dependencies deps;
                deps.jobs = &jobs;
                deps.engine = &engine;
                JobPageWindow window(deps);
                window.open(job->id);
                QSignalSpy swapped(window.panel(), &QQuickWindow::frameSwapped);
                bench::checkWork(swapped.wait(60000), "a window drew no frame");
            },
            runs);
    };
    const double floor = open(page("plain words ", false));
    const double bulletFloor = open(page("plain words ", true));
    std::printf("plain words: paragraphs %.1f ms, bullets %.1f ms (the floors)\n", floor, bulletFloor);
    const Page pages[] = {
        {"brackets", page("[", false)},          {"bullets of brackets", page("[", true)},
        {"autolink starts", page("<a:", false)}, {"unclosed links", page("[a](b", false)},
        {"openers", page("*a ", false)},         {"bullets of openers", page("*a ", true)},
    };
    bool met = true;
    for (const Page& p : pages) {
        const double base = QByteArray(p.name).startsWith("bullets") ? bulletFloor : floor;
        const double ours = open(p.text);
        const double ratio = ours / base;
        met = met && ours > 0 && ratio <= 2;
        std::printf("  %-20s %8.1f ms  ratio %.2f (target <= 2.00)\n", p.name, ours, ratio);
        bench::printResult((std::string("job page of ") + p.name).c_str(), ours, base, bench::Target::ratio(2.0));
    }
    // The longest gap between turns of the event loop while the page fills.
    const auto longestGap = [&](const QByteArray& text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return -1.0;
        file.close();
        std::vector<double> gaps;
        for (int run = 0; run < runs; ++run) {
            JobPageWindow::Dependencies deps;
            deps.jobs = &jobs;
            deps.engine = &engine;
            JobPageWindow window(deps);
            QElapsedTimer since;
            qint64 longest = 0;
            QTimer turn;
            turn.setInterval(0);
            QObject::connect(&turn, &QTimer::timeout, [&] {
                longest = std::max(longest, since.restart());
            });
            since.start();
            turn.start();
            window.open(job->id);
            // Frames drawn while the page fills count too.
            QSignalSpy swapped(window.panel(), &QQuickWindow::frameSwapped);
            const PageRowList& rows = *window.model().rows();
            QElapsedTimer waited;
            waited.start();
            while ((rows.isFilling() || rows.rowCount() == 0) && waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            bench::checkWork(!swapped.isEmpty() || swapped.wait(60000), "a window drew no frame");
            gaps.push_back(double(std::max(longest, since.elapsed())));
        }
        std::sort(gaps.begin(), gaps.end());
        return gaps[gaps.size() / 2];
    };
    const double plainGap = longestGap(page("plain words ", false));
    std::printf("plain words: the window answered within %.1f ms all the while\n", plainGap);
    for (const Page& p : pages) {
        const double gap = longestGap(p.text);
        met = met && gap >= 0 && gap <= 100;
        std::printf("  %-20s answered within %6.1f ms (target <= 100)\n", p.name, gap);
        bench::printResult((std::string("job page of ") + p.name + ", longest wait").c_str(), gap, plainGap,
                           bench::Target::limit(100));
    }
    std::printf("%s\n", met ? "every figure within its target" : "a figure is over its target");
    return 0;
}
