// The shipped extension's bridge in Debian's Chromium, headless, against
// the real server: polls, results, a stop from the browser, the empty
// answer after 25 s and the connected state; and the library page opened
// at a moment of a video.

#include "Prerequisite.h"
#include "ServerRig.h"
#include "TestPaths.h"

#include "server/ExtensionManifest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

QStringList chromiumFlags(const QString& profile)
{
    QStringList flags{"--headless=new",
                      "--disable-gpu",
                      "--disable-quic",
                      "--no-first-run",
                      "--disable-background-networking",
                      "--disable-component-update",
                      "--disable-sync",
                      "--autoplay-policy=no-user-gesture-required",
                      "--user-data-dir=" + profile};
    if (::geteuid() == 0)
        flags.append("--no-sandbox");
    return flags;
}

// A child that ends with the test and keeps to its own group.
void startChild(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
}

void stopChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(-pid_t(process.processId()), SIGTERM);
    if (!QSignalSpy(&process, &QProcess::finished).wait(10000)) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished(5000);
    }
}

QCoro::Task<> keep(QCoro::Task<BrowserBridge::Result> task, std::shared_ptr<std::optional<BrowserBridge::Result>> out)
{
    *out = co_await task;
}

// Runs one command to its end.
BrowserBridge::Result runCommand(ExtensionBridge& bridge, const QString& op, const QJsonObject& args = {})
{
    auto out = std::make_shared<std::optional<BrowserBridge::Result>>();
    keep(bridge.run(op, args, 30.0), out);
    QElapsedTimer timer;
    timer.start();
    while (!out->has_value() && timer.elapsed() < 60000)
        QTest::qWait(20);
    return out->value_or(BrowserBridge::Error{BrowserBridge::Failure::timedOut, {}});
}

QJsonValue valueOf(const BrowserBridge::Result& result)
{
    if (const auto* error = std::get_if<BrowserBridge::Error>(&result)) {
        qWarning("command failed: %s", qPrintable(error->description()));
        return {};
    }
    return std::get<QJsonValue>(result);
}

// One W3C WebDriver call to chromedriver.
QJsonObject webDriver(QNetworkAccessManager& network, quint16 port, const QByteArray& verb, const QString& path,
                      const QJsonObject& body = {})
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network.sendCustomRequest(request, verb, verb == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    QSignalSpy(reply, &QNetworkReply::finished).wait(90000);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestChromium : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("chromium").isEmpty() || QStandardPaths::findExecutable("chromedriver").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("chromium and chromedriver (Debian's chromium, chromium-driver)");
    }

    void extensionDrivesTheBrowser()
    {
        ServerRig rig;
        QTemporaryDir folder;
        const QString extension = folder.filePath("extension");
        QDir().mkpath(extension);
        const QString shipped = vimsel::test::projectFile(QStringLiteral("src/server/ChromeExtension"));
        const QString support = vimsel::test::projectFile(QStringLiteral("tests/support/browser-extension"));
        QVERIFY(QFile::copy(support + "/manifest.json", extension + "/manifest.json"));
        QVERIFY(QFile::copy(support + "/commands.js", extension + "/commands.js"));
        QVERIFY(QFile::copy(shipped + "/bridge.js", extension + "/bridge.js"));
        QVERIFY(QFile::copy(shipped + "/commands.js", extension + "/shipped-commands.js"));
        QFile port(extension + "/port.txt");
        QVERIFY(port.open(QIODevice::WriteOnly));
        port.write(QByteArray::number(rig.port));
        port.close();
        // The identifier Chromium gives the extension follows from its key.
        QCOMPARE(ExtensionManifest::read(extension + "/manifest.json").id, rig.extensionID);

        QProcess chromium;
        startChild(chromium, "chromium",
                   chromiumFlags(folder.filePath("profile"))
                       << "--load-extension=" + extension << "--disable-extensions-except=" + extension
                       << rig.server->baseURL()->toString());
        QTRY_VERIFY_WITH_TIMEOUT(rig.bridge.lastPollAt().has_value(), 60000);

        const QJsonArray tabs = valueOf(runCommand(rig.bridge, "tabs")).toArray();
        int tabID = -1;
        for (const QJsonValue& tab : tabs) {
            if (tab["url"].toString().startsWith(rig.server->baseURL()->toString()))
                tabID = tab["id"].toInt();
        }
        QVERIFY2(tabID >= 0, QJsonDocument(tabs).toJson().constData());

        QJsonObject page;
        QTRY_VERIFY_WITH_TIMEOUT((page = valueOf(runCommand(rig.bridge, "snapshot", {{"tabId", tabID}})).toObject(),
                                  page["title"].toString() == "Vimsel library"),
                                 30000);
        QString searchRef;
        for (const QJsonValue& line : page["lines"].toArray()) {
            if (line.toString().contains("search field"))
                searchRef = line.toString().section(']', 0, 0).mid(1);
        }
        QVERIFY2(!searchRef.isEmpty(), QJsonDocument(page).toJson().constData());
        QCOMPARE(valueOf(runCommand(rig.bridge, "fill", {{"tabId", tabID}, {"ref", searchRef}, {"text", "budget"}})),
                 QJsonValue(QJsonObject{{"filled", searchRef}}));
        const QJsonObject filled = valueOf(runCommand(rig.bridge, "snapshot", {{"tabId", tabID}})).toObject();
        QVERIFY(QJsonDocument(filled).toJson().contains("value \\\"budget\\\""));

        const BrowserBridge::Result unknown = runCommand(rig.bridge, "juggle");
        QCOMPARE(std::get<BrowserBridge::Error>(unknown).description(),
                 QStringLiteral("The extension doesn't know the step \"juggle\"."));

        // The stop the user presses in the browser.
        int stops = 0;
        rig.bridge.setStopHandler([&] { ++stops; });
        QVERIFY(std::holds_alternative<QJsonValue>(runCommand(rig.bridge, "begin")));
        QCOMPARE(std::get<BrowserBridge::Error>(runCommand(rig.bridge, "test-stop")).failure, BrowserBridge::Failure::stopped);
        QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 20000);
        QCOMPARE(std::get<BrowserBridge::Error>(runCommand(rig.bridge, "tabs")).failure, BrowserBridge::Failure::stopped);
        QVERIFY(std::holds_alternative<QJsonValue>(runCommand(rig.bridge, "begin")));
        QVERIFY(std::holds_alternative<QJsonValue>(runCommand(rig.bridge, "end")));

        // A poll with nothing to take ends empty after 25 s, and the
        // extension asks again at once.
        QTRY_COMPARE_WITH_TIMEOUT(rig.bridge.waitingPolls(), 1, 10000);
        const QDateTime waitingSince = *rig.bridge.lastPollAt();
        QTRY_VERIFY_WITH_TIMEOUT(*rig.bridge.lastPollAt() > waitingSince, 60000);
        QVERIFY(waitingSince.msecsTo(*rig.bridge.lastPollAt()) >= 24900);

        // Connected while it polls; not once its last poll is over 30 s old.
        QVERIFY(rig.bridge.lastPollAt()->secsTo(QDateTime::currentDateTimeUtc()) <= 30);
        stopChild(chromium);
        rig.clock.offset = 31;
        QCOMPARE(std::get<BrowserBridge::Error>(runCommand(rig.bridge, "tabs")).failure,
                 BrowserBridge::Failure::notConnected);
    }

    void watchPageStartsAtItsMoment()
    {
        ServerRig rig;
        const QString videos = rig.storeFixture.folder.file("videos");
        QDir().mkpath(videos);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=12",
                                "-c:v", "libvpx", "-b:v", "300k", QDir(videos).filePath("talk.webm")});
        QVERIFY(QSignalSpy(&ffmpeg, &QProcess::finished).wait(60000));
        QCOMPARE(ffmpeg.exitCode(), 0);
        const Recording talk = rig.addRecordingAt(videos, "talk.webm");

        QTemporaryDir profile;
        const quint16 port = freePort();
        QProcess driver;
        startChild(driver, "chromedriver", {QStringLiteral("--port=%1").arg(port)});
        QNetworkAccessManager network;
        QTRY_VERIFY_WITH_TIMEOUT(webDriver(network, port, "GET", "/status").value("value").toObject().value("ready").toBool(), 30000);
        QJsonObject options{{"binary", QStandardPaths::findExecutable("chromium")},
                            {"args", QJsonArray::fromStringList(chromiumFlags(profile.path()))}};
        QJsonObject always;
        always.insert("browserName", "chrome");
        always.insert("goog:chromeOptions", options);
        QJsonObject capabilities;
        capabilities.insert("alwaysMatch", always);
        QJsonObject body;
        body.insert("capabilities", capabilities);
        const QJsonObject session = webDriver(network, port, "POST", "/session", body);
        const QString id = session.value("value").toObject().value("sessionId").toString();
        QVERIFY2(!id.isEmpty(), QJsonDocument(session).toJson().constData());
        const QString watch = rig.server->baseURL()->toString() + "watch/" + json::uuidText(talk.id) + "?t=5";
        webDriver(network, port, "POST", "/session/" + id + "/url", {{"url", watch}});
        double at = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            (at = webDriver(network, port, "POST", "/session/" + id + "/execute/sync",
                            {{"script", "const v = document.querySelector('video'); return v ? v.currentTime : -1;"},
                             {"args", QJsonArray()}}).value("value").toDouble(-1),
             at >= 5),
            30000);
        QVERIFY2(at < 8, qPrintable(QString::number(at)));
        webDriver(network, port, "DELETE", "/session/" + id);
        stopChild(driver);
    }
};

QTEST_GUILESS_MAIN(TestChromium)
#include "tst_chromium.moc"
