// The library server's media route under wrk on loopback, beside
// nginx-light serving the same 100 MiB file: random 1 MiB ranges, then
// open ranges (8 MiB answers), every request on a connection of its own
// ("Connection: close", nginx with keepalive_timeout 0). The target is a
// ratio of requests per second of at least 0.8 for each.

#include "FakeCloud.h"
#include "FakeFileLauncher.h"
#include "FakeOnDeviceModel.h"
#include "StoreFixture.h"

#include "cloud/AIService.h"
#include "platform/Clock.h"
#include "recordings/api/RecordingPipeline.h"
#include "server/ExtensionBridge.h"
#include "server/LocalLibraryServer.h"
#include "server/VideoChooser.h"
#include "store/JsonCoding.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace vimsel;

namespace {

constexpr qint64 fileBytes = 104'857'600;

class NoPipeline final : public RecordingPipeline {
public:
    QCoro::Task<> transcribe(Recording, bool) override { co_return; }
    QCoro::Task<> summarizeRecording(QUuid, bool) override { co_return; }
    QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid) override { co_return std::nullopt; }
    QCoro::Task<Import> importVideo(QString, Recording::Kind) override { co_return Import{}; }
};

class NoChooser final : public VideoChooser {
public:
    QCoro::Task<std::optional<QString>> chooseVideo() override { co_return std::nullopt; }
};

QString wrkScript(const QString& folder, const QString& path, bool open)
{
    const QString file = folder + (open ? "/open.lua" : "/ranges.lua");
    QFile script(file);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("math.randomseed(7)\n"
                                "request = function()\n"
                                "  local start = math.random(0, %1 - 1048576)\n"
                                "  local range = %3\n"
                                "  return wrk.format(\"GET\", \"%2\", {[\"Range\"] = range, [\"Connection\"] = \"close\"})\n"
                                "end\n")
                     .arg(fileBytes)
                     .arg(path)
                     .arg(open ? QStringLiteral("\"bytes=\" .. start .. \"-\"")
                               : QStringLiteral("\"bytes=\" .. start .. \"-\" .. (start + 1048575)"))
                     .toUtf8());
    return file;
}

// Requests per second that wrk measured, while this thread's loop runs.
double wrk(const QString& url, const QString& script)
{
    QProcess process;
    process.start("wrk", {"-t2", "-c16", "-d8s", "-s", script, url});
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    if (out.contains("Non-2xx"))
        std::fprintf(stderr, "%s\n", qPrintable(out));
    return rate.hasMatch() ? rate.captured(1).toDouble() : 0;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::StoreFixture fixture;
    std::unique_ptr<Store> store = fixture.open();
    const QString videos = fixture.folder.file("videos");
    QDir().mkpath(videos);
    QFile media(videos + "/clip.mp4");
    if (!media.open(QIODevice::WriteOnly) || !media.resize(fileBytes))
        return 1;
    media.close();
    Recording recording = *Recording::fromJson(QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                                                           {"date", 0.0},
                                                           {"fileName", "clip.mp4"},
                                                           {"folderPath", videos}});
    store->setRecordings({recording});

    test::FakeOnDeviceModel onDevice;
    NoPipeline pipeline;
    NoChooser chooser;
    test::FakeFileLauncher files;
    ExtensionBridge bridge(platform::Clock::system());
    test::FakeCloud account;
    AIService ai(account, onDevice, [] { return true; });
    LibraryApi::Services services{*store,     fixture.preferences, pipeline, ai,   [] { return false; },
                                  bridge,     files,               chooser,  [](const QString&) {},
                                  fixture.folder.path(), QStringLiteral("1.0.0")};
    LocalLibraryServer::Config config;
    config.port = 0;
    LocalLibraryServer server(std::move(services), config);
    server.start();
    if (!server.port())
        return 1;

    QTemporaryDir nginxDir;
    const quint16 nginxPort = freePort();
    QFile::link(videos + "/clip.mp4", nginxDir.filePath("clip.mp4"));
    QFile conf(nginxDir.filePath("nginx.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QStringLiteral("worker_processes 1;\nmaster_process off;\nerror_log %1/error.log;\npid %1/nginx.pid;\n"
                              "events { worker_connections 1024; }\n"
                              "http { access_log off; sendfile on; keepalive_timeout 0;\n"
                              "  client_body_temp_path %1; proxy_temp_path %1; fastcgi_temp_path %1;\n"
                              "  uwsgi_temp_path %1; scgi_temp_path %1;\n"
                              "  server { listen 127.0.0.1:%2; root %1; location / { } } }\n")
                   .arg(nginxDir.path())
                   .arg(nginxPort)
                   .toUtf8());
    conf.close();
    QProcess nginx;
    nginx.start("nginx", {"-p", nginxDir.path(), "-c", conf.fileName(), "-g", "daemon off;"});
    if (!nginx.waitForStarted(5000))
        return 1;
    QThread::msleep(500);

    const QString ours = QStringLiteral("http://127.0.0.1:%1").arg(*server.port());
    const QString theirs = QStringLiteral("http://127.0.0.1:%1").arg(nginxPort);
    const QString mediaPath = "/media/" + json::uuidText(recording.id);
    for (const bool open : {false, true}) {
        const double library = wrk(ours + mediaPath, wrkScript(nginxDir.path(), mediaPath, open));
        const double plain = wrk(theirs + "/clip.mp4", wrkScript(nginxDir.path(), "/clip.mp4", open));
        std::printf("%s: library server %.0f requests/s, nginx %.0f requests/s, ratio %.2f (target >= 0.80)\n",
                    open ? "open ranges (8 MiB)" : "1 MiB ranges", library, plain, plain > 0 ? library / plain : 0.0);
    }
    nginx.terminate();
    nginx.waitForFinished(5000);
    return 0;
}
