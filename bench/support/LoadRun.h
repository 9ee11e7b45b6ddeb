#pragma once

#include "MedianTime.h"

#include "platform/ChildProcess.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <utility>
#include <vector>

namespace vimsel::bench {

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

    // Requests per second; 0 when wrk failed or any answer was not 2xx.
    double requestsPerSecond() const
    {
        QTemporaryDir folder;
        QFile script(folder.filePath(QStringLiteral("run.lua")));
        if (!script.open(QIODevice::WriteOnly))
            return 0;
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
        wrk.start(QStringLiteral("wrk"), {"-t2", QStringLiteral("-c%1").arg(connections), QStringLiteral("-d%1s").arg(seconds),
                                          "-s", script.fileName(), url + path});
        QEventLoop loop;
        QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot((seconds + 60) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
        if (out.contains(QLatin1String("Non-2xx")) || out.contains(QLatin1String("Socket errors"))) {
            std::fprintf(stderr, "%s\n", qPrintable(out));
            if (out.contains(QLatin1String("Non-2xx")))
                return 0;
        }
        const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
        return rate.hasMatch() ? rate.captured(1).toDouble() : 0;
    }
};

// The medians of `rounds` runs of `ours` and of `floor` taken in turn, so
// that a busy machine weighs on both alike.
inline std::pair<double, double> inTurn(const LoadRun& ours, const LoadRun& floor, int rounds = 3)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(ours.requestsPerSecond());
        b.push_back(floor.requestsPerSecond());
    }
    return {median(a), median(b)};
}

} // namespace vimsel::bench
