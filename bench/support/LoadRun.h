#pragma once

#include "MedianTime.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace vimsel::bench {

// The CPU time a task has run for, in nanoseconds, from its schedstat
// file ("/proc/<pid>/schedstat"); 0 when unreadable.
inline qint64 cpuNs(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toLongLong();
}

// The schedstat file of this process's thread named `name`; empty when
// there is none.
inline QString ownThreadSchedstat(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return tasks.filePath(task + QStringLiteral("/schedstat"));
    }
    return {};
}

// What one run measured.
struct LoadResult {
    double requestsPerSecond = 0;
    // The server's CPU time per request, when its schedstat was given.
    double cpuMicrosPerRequest = 0;
    // What one answer carried, in MiB, as wrk counted it.
    double mibPerRequest = 0;
};

// One run of the wrk load generator against `url`, each request on a
// connection of its own ("Connection: close"), while this thread's event
// loop runs (a server in this process goes on answering). `rangeLua`, when
// given, is a Lua expression for each request's Range header, with
// `size` and `math.random` at hand.
struct LoadRun {
    QString url;
    QString path;
    int connections = 16;
    int seconds = 8;
    QString rangeLua;
    qint64 size = 0;
    // The schedstat file of the task that serves, for its CPU time.
    QString serverSchedstat;

    // Requests per second are 0 when wrk failed or any answer was not 2xx.
    LoadResult run() const
    {
        QTemporaryDir folder;
        QFile script(folder.filePath(QStringLiteral("run.lua")));
        if (!script.open(QIODevice::WriteOnly))
            return {};
        const QString range = rangeLua.isEmpty() ? QString() : QStringLiteral("[\"Range\"] = %1, ").arg(rangeLua);
        script.write(QStringLiteral("math.randomseed(7)\nlocal size = %1\n"
                                    "request = function()\n"
                                    "  return wrk.format(\"GET\", \"%2\", {%3[\"Connection\"] = \"close\"})\n"
                                    "end\n")
                         .arg(size)
                         .arg(path, range)
                         .toUtf8());
        script.close();
        QProcess wrk;
        platform::ChildProcess::prepare(wrk);
        const qint64 cpuBefore = serverSchedstat.isEmpty() ? 0 : cpuNs(serverSchedstat);
        wrk.start(QStringLiteral("wrk"), {"-t2", QStringLiteral("-c%1").arg(connections), QStringLiteral("-d%1s").arg(seconds),
                                          "-s", script.fileName(), url + path});
        QEventLoop loop;
        QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot((seconds + 60) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 cpu = serverSchedstat.isEmpty() ? 0 : cpuNs(serverSchedstat) - cpuBefore;
        const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
        if (out.contains(QLatin1String("Non-2xx")) || out.contains(QLatin1String("Socket errors"))) {
            std::fprintf(stderr, "%s\n", qPrintable(out));
            if (out.contains(QLatin1String("Non-2xx")))
                return {};
        }
        const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
        const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("([0-9]+) requests in")).match(out);
        const QRegularExpressionMatch read =
            QRegularExpression(QStringLiteral("requests in [^,]+, ([0-9.]+)([KMGT]?B) read")).match(out);
        LoadResult result;
        result.requestsPerSecond = rate.hasMatch() ? rate.captured(1).toDouble() : 0;
        const double requests = count.hasMatch() ? count.captured(1).toDouble() : 0;
        result.cpuMicrosPerRequest = requests > 0 ? double(cpu) / 1e3 / requests : 0;
        if (read.hasMatch() && requests > 0) {
            const qsizetype unit = QStringList{"B", "KB", "MB", "GB", "TB"}.indexOf(read.captured(2));
            result.mibPerRequest = read.captured(1).toDouble() * std::pow(1024.0, double(unit - 2)) / requests;
        }
        return result;
    }
};

// The medians of `rounds` runs of `ours` and of `floor` taken in turn (one
// of each in the check), so that a busy machine weighs on both alike.
inline std::pair<LoadResult, LoadResult> inTurn(const LoadRun& ours, const LoadRun& floor, int rounds = 3)
{
    rounds = runCount(rounds);
    std::vector<double> rate[2];
    std::vector<double> cpu[2];
    std::vector<double> mib[2];
    for (int i = 0; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const LoadResult result = (side == 0 ? ours : floor).run();
            rate[side].push_back(result.requestsPerSecond);
            cpu[side].push_back(result.cpuMicrosPerRequest);
            mib[side].push_back(result.mibPerRequest);
        }
    }
    return {LoadResult{median(rate[0]), median(cpu[0]), median(mib[0])},
            LoadResult{median(rate[1]), median(cpu[1]), median(mib[1])}};
}

} // namespace vimsel::bench
