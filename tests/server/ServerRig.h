#pragma once

#include "CloudFixture.h"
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

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace vimsel::test {

// Notes written at once: the summary names how the run was asked for.
class FakePipeline final : public RecordingPipeline {
public:
    explicit FakePipeline(Store& store) : m_store(store) {}

    QCoro::Task<> transcribe(Recording) override { co_return; }
    QCoro::Task<> summarizeRecording(Recording recording, bool force) override
    {
        calls.append(QStringLiteral("recording ") + (force ? QStringLiteral("forced") : QStringLiteral("kept")));
        QList<Recording> list = m_store.recordings();
        for (Recording& r : list) {
            if (r.id == recording.id)
                r.summary = QStringLiteral("Fresh notes");
        }
        m_store.setRecordings(list);
        co_return;
    }
    QCoro::Task<> summarizeMeeting(Meeting meeting) override
    {
        calls.append(QStringLiteral("meeting"));
        meeting.summary = QStringLiteral("Meeting notes");
        m_store.updateMeeting(meeting);
        co_return;
    }
    QCoro::Task<ImportResult> importVideo(QString path, QString kind) override
    {
        calls.append(QStringLiteral("import ") + path + u' ' + kind);
        if (!importError.isEmpty())
            co_return importError;
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.fileName = QFileInfo(path).fileName();
        co_return recording;
    }

    QStringList calls;
    QString importError;

private:
    Store& m_store;
};

// The system's clock, which the test may move ahead.
class ShiftedClock final : public platform::Clock {
public:
    double now() const override { return platform::Clock::system().now() + offset; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override
    {
        return platform::Clock::system().after(seconds, std::move(work));
    }
    double offset = 0;
};

class FakeVideoChooser final : public VideoChooser {
public:
    QCoro::Task<std::optional<QString>> chooseVideo() override
    {
        ++asked;
        co_return chosen;
    }
    std::optional<QString> chosen;
    int asked = 0;
};

// One answer as a client on a raw socket saw it.
struct Answer {
    // No bytes came before the server closed.
    bool answered = false;
    bool closed = false;
    int status = 0;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    QByteArray raw;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

inline Answer readAnswer(const QByteArray& raw, bool closed)
{
    Answer answer;
    answer.raw = raw;
    answer.closed = closed;
    answer.answered = !raw.isEmpty();
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    answer.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        answer.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    answer.body = raw.mid(end + 4);
    return answer;
}

// A client on a raw socket: writes the pieces apart, then reads until the
// server closes (or the wait ends).
class RawClient {
public:
    explicit RawClient(quint16 port, const QHostAddress& address = QHostAddress::LocalHost)
    {
        m_socket.connectToHost(address, port);
        connectedOK = m_socket.state() == QAbstractSocket::ConnectedState
            || QSignalSpy(&m_socket, &QTcpSocket::connected).wait(5000);
    }

    void write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
        // Let the piece leave on its own before the next one.
        QTest::qWait(30);
    }

    Answer finish(int waitMs = 20000)
    {
        QSignalSpy closed(&m_socket, &QTcpSocket::disconnected);
        QByteArray raw;
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < waitMs) {
            QTest::qWait(10);
            raw += m_socket.readAll();
        }
        raw += m_socket.readAll();
        return readAnswer(raw, m_socket.state() != QAbstractSocket::ConnectedState);
    }

    void close() { m_socket.abort(); }
    QTcpSocket& socket() { return m_socket; }

    bool connectedOK = false;

private:
    QTcpSocket m_socket;
};

// A request's bytes, with the Host of the server's own name.
inline QByteArray request(const QByteArray& method, const QByteArray& target, quint16 port,
                          const QList<QByteArray>& headers = {}, const QByteArray& body = {})
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (const QByteArray& header : headers)
        bytes += header + "\r\n";
    if (!body.isEmpty() || method != "GET")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

inline Answer send(quint16 port, const QByteArray& bytes, int waitMs = 20000)
{
    RawClient client(port);
    client.write(bytes);
    return client.finish(waitMs);
}

// The real server on a free port of 127.0.0.1, over a store of its own, the
// account peer's AI and the real bridge.
struct ServerRig {
    StoreFixture storeFixture;
    std::unique_ptr<Store> store = storeFixture.open();
    CloudFixture cloud;
    FakeOnDeviceModel onDevice;
    AIService ai{*cloud.cloud, onDevice, [] { return true; }};
    FakePipeline pipeline{*store};
    FakeFileLauncher files;
    FakeVideoChooser chooser;
    QStringList copied;
    ShiftedClock clock;
    ExtensionBridge bridge{clock};
    QString extensionID = QStringLiteral("hkcbkmghhhohonmaffblmckeeoolkale");
    std::unique_ptr<LocalLibraryServer> server;
    quint16 port = 0;

    explicit ServerRig(const std::function<void(LocalLibraryServer::Config&)>& configure = {})
    {
        LocalLibraryServer::Config config;
        config.port = 0;
        config.extensionID = extensionID;
        if (configure)
            configure(config);
        LibraryApi::Services services{*store,
                                      storeFixture.preferences,
                                      pipeline,
                                      ai,
                                      [this] { return cloud.cloud->canUseAI(); },
                                      bridge,
                                      files,
                                      chooser,
                                      [this](const QString& path) { copied.append(path); },
                                      storeFixture.folder.path(),
                                      QStringLiteral("1.0.0")};
        server = std::make_unique<LocalLibraryServer>(std::move(services), config);
        server->start();
        port = server->port().value_or(0);
    }

    Answer get(const QByteArray& target, const QList<QByteArray>& headers = {})
    {
        return send(port, request("GET", target, port, headers));
    }
    Answer call(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                const QList<QByteArray>& headers = {"X-Vimsel: 1"})
    {
        return send(port, request(method, target, port, headers, body));
    }

    // A recording of `bytes` in a folder of its own.
    Recording addRecording(const QString& fileName, const QByteArray& bytes, const QJsonObject& extra = {})
    {
        const QString folder = storeFixture.folder.file("videos");
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        return addRecordingAt(folder, fileName, extra);
    }

    Recording addRecordingAt(const QString& folder, const QString& fileName, const QJsonObject& extra = {})
    {
        QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                           {"date", json::referenceSeconds(QDateTime::currentDateTimeUtc())},
                           {"fileName", fileName},
                           {"folderPath", folder},
                           {"title", fileName},
                           {"kind", "screen"},
                           {"duration", 10.0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        const Recording recording = *Recording::fromJson(object);
        QList<Recording> list = store->recordings();
        list.prepend(recording);
        store->setRecordings(list);
        return recording;
    }

    Meeting addMeeting(const QString& title, const QJsonObject& extra = {})
    {
        QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                           {"date", json::referenceSeconds(QDateTime::currentDateTimeUtc())},
                           {"title", title},
                           {"duration", 60.0},
                           {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"start", 1.0}, {"end", 2.0}, {"text", "Budget talk"}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        const Meeting meeting = *Meeting::fromJson(object);
        QList<Meeting> list = store->meetings();
        list.prepend(meeting);
        store->setMeetings(list);
        return meeting;
    }
};

} // namespace vimsel::test
