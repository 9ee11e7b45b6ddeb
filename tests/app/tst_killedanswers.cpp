/*
 * Runs the built application nine times over one data folder, ends eight of those runs with
 * SIGKILL shortly after a burst of HTTP changes was sent, and compares what the next run lists
 * with what was answered before. A round starts the app, learns its port from the log, checks the
 * listed titles and then sends bursts of requests through Call objects. Two hashes and a list in
 * the test method carry the expectations from one round to the next. In the burst that ends a
 * round all requests are sent before the kill, and their answers are sorted into those containers
 * once the process is gone.
 */
#include "OpenerStandIn.h"
#include "Prerequisite.h"
#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <signal.h>

namespace {

// Three recordings and three meetings, each renamed again and again.
const QStringList recordingIds{QStringLiteral("5B1C6A8E-0D2F-4B3A-9C4D-1E2F3A4B5C6D"),
                               QStringLiteral("7D3E8C0A-2F4B-4D5C-8E6F-3A4B5C6D7E8F"),
                               QStringLiteral("0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9")};
// Upper case matters here as for the recordings' ids: listedTitles() upper-cases the ids it reads,
// and the test looks titles up by exactly these strings.
const QStringList meetingIds{QStringLiteral("1F2E3D4C-5B6A-4798-8A9B-0C1D2E3F4A5B"),
                             QStringLiteral("2A3B4C5D-6E7F-4809-9A1B-2C3D4E5F6A7B"),
                             QStringLiteral("3C4D5E6F-7A8B-4C9D-8E0F-1A2B3C4D5E6F")};

// One request on a connection of its own: sent at once, its answer read
// whenever it is asked for, even after the app died (what reached the
// socket stays readable).
struct Call {
    // Held by pointer so that a Call can move when the vector of calls grows; a QTcpSocket itself
    // can be neither copied nor moved.
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray answer;
    bool connected = false;

    // Blocks for at most 10 s while connecting. When that fails nothing is sent and `connected`
    // stays false; readToEnd() then returns true at once with an empty answer, which answeredOK()
    // counts as not answered.
    Call(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body)
    {
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        connected = socket->waitForConnected(10000);
        if (!connected)
            return;
        // "Connection: close" makes the end of the connection mark the end of the answer, which is
        // what readToEnd() waits for. Content-Length counts the bytes of the encoded body, not its
        // characters.
        socket->write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                      + "\r\nx-vimsel: 1\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // No event loop runs between here and the kill, so without the flush the request could
        // still sit in Qt's own buffer when the app dies.
        socket->flush();
    }

    // Reads until the app closed the connection (it answers and closes, or
    // died) or `waitMs` passed; true when it closed.
    bool readToEnd(int waitMs)
    {
        // One deadline covers the whole answer, so an app that sends a few bytes at a time cannot
        // stretch the wait beyond `waitMs`.
        QDeadlineTimer deadline(waitMs);
        while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            // The wait is at least 1 ms, for the case that the deadline passes between the loop's
            // check and this call.
            socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            answer += socket->readAll();
        }
        // If the connection was already seen as closed, the loop never ran, and this read alone
        // fetches the bytes that arrived before the close.
        answer += socket->readAll();
        return socket->state() != QAbstractSocket::ConnectedState;
    }

    // The body starts 4 bytes after the start of the blank line that ends the headers. An empty
    // answer has none, so indexOf() gives -1 and the parse of what is left yields an empty object.
    QJsonObject json() const { return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object(); }

    // A 200 whose body does not say it failed.
    bool answeredOK() const
    {
        // A body without "ok" counts as success, so only an explicit false turns a 200 into a
        // failure.
        return answer.startsWith("HTTP/1.1 200") && json().value(QLatin1String("ok")).toBool(true);
    }
};

} // namespace

// The real application killed with SIGKILL at random moments while its
// library answers renames of meetings and recordings and finishes of tab
// recordings: after every restart each change it answered is in the
// library.
class TestKilledAnswers : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // A finished tab recording opens its page: no browser is started.
    vimsel::test::OpenerStandIn m_opener;

    QString path(const QString& name) const { return m_root.filePath(name); }

    // Reads the whole log anew on each call and gives an empty string while the file does not
    // exist, so it can be polled from the moment the process starts.
    QString log() const
    {
        QFile file(path(QStringLiteral("data/diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The same folders serve every round: the restarted app has to find what the killed one left.
    // The system environment is the base, so that DISPLAY reaches the app. Port 0 lets each run
    // listen on a free port, which is why portOfLaunch() has to look it up in the log.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_root.path());
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path(QStringLiteral("nobus")));
        env.insert(QStringLiteral("VIMSEL_LIBRARY_PORT"), QStringLiteral("0"));
        return env;
    }

    // The port the run that logged its `launch`th start listens on; 0 when
    // it did not say.
    quint16 portOfLaunch(int launch) const
    {
        // The log grows across restarts, one such line for each run that started listening. In
        // round 3 the log first holds two lines and the result is 0; when the third appears, its
        // port is returned. Without the exact count, the port of a dead run would be taken for the
        // new one.
        static const QRegularExpression line(QStringLiteral("library server on http://127\\.0\\.0\\.1:(\\d+)"));
        QList<quint16> ports;
        auto found = line.globalMatch(log());
        while (found.hasNext())
            ports << quint16(found.next().captured(1).toUInt());
        return ports.size() == launch ? ports.last() : 0;
    }

    // id -> title, as the running app's library lists them.
    static QHash<QString, QString> listedTitles(quint16 port)
    {
        // An app that cannot be reached gives an empty hash, which the caller's comparison then
        // reports as lost titles. The 20 s limit applies to each wait for more bytes, not to the
        // whole answer.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(10000))
            return {};
        socket.write("GET /api/items HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                     + "\r\nConnection: close\r\n\r\n");
        QByteArray raw;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
            raw += socket.readAll();
        raw += socket.readAll();
        QHash<QString, QString> titles;
        const QJsonArray items = QJsonDocument::fromJson(raw.mid(raw.indexOf("\r\n\r\n") + 4)).object()
                                     .value(QLatin1String("items")).toArray();
        for (const QJsonValue& item : items)
            titles.insert(item[QLatin1String("id")].toString().toUpper(), item[QLatin1String("title")].toString());
        return titles;
    }

private Q_SLOTS:
    // Seeds the library before the first launch. Every item is titled "start", the same title the
    // test method expects in round 1, so the two must change together.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            VIMSEL_MISSING_PREREQUISITE("needs an X server (run under scripts/with-own-display)");
        QVERIFY(m_opener.isReady());
        for (const char* name : {"data", "run", "config", "Videos/Vimsel"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(name))));
        // A runtime directory is expected to be open to its owner alone.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile file(path(QString::fromLatin1(name)));
            // The file is closed when the lambda returns, so its bytes have left the process
            // before the app is started.
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write("data/settings.json", R"({"hasCompletedOnboarding": true})"));
        QJsonArray recordings;
        for (const QString& id : recordingIds)
            recordings.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("screen")},
                                          {QStringLiteral("title"), QStringLiteral("start")},
                                          {QStringLiteral("date"), 788918400}, {QStringLiteral("duration"), 10},
                                          {QStringLiteral("fileName"), id + QStringLiteral(".mp4")}});
        QJsonArray meetings;
        for (const QString& id : meetingIds)
            meetings.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("start")},
                                        {QStringLiteral("date"), 788918400}, {QStringLiteral("duration"), 60},
                                        {QStringLiteral("segments"), QJsonArray()}});
        QVERIFY(write("data/recordings.json", QJsonDocument(recordings).toJson()));
        QVERIFY(write("data/meetings.json", QJsonDocument(meetings).toJson()));
    }

    void everyAnsweredChangeOutlivesAKill()
    {
        // The fixed seed repeats the same burst counts, item orders and delays on every run of the
        // test; what still varies is how far the app has got when the kill arrives.
        QRandomGenerator random(20261230);
        const QStringList ids = recordingIds + meetingIds;
        // For each item: the title of its last answered rename, and the
        // titles of renames sent after it whose answer never came (either
        // may have been kept).
        QHash<QString, QString> answered;
        QHash<QString, QSet<QString>> unanswered;
        for (const QString& id : ids)
            answered.insert(id, QStringLiteral("start"));
        // The titles of tab recordings whose finish was answered.
        QStringList finished;
        int answeredCount = 0;
        int cutShort = 0;
        const int rounds = 8;
        // Round 9 sends nothing. It checks what the kill of round 8 left and then ends the app
        // with SIGTERM.
        for (int round = 1; round <= rounds + 1; ++round) {
            QProcess app;
            app.setProcessEnvironment(environment());
            app.setProcessChannelMode(QProcess::ForwardedChannels);
            app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
            QVERIFY(app.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(portOfLaunch(round) != 0, 30000);
            const quint16 port = portOfLaunch(round);

            // What the restarted app lists holds every answered change.
            const QHash<QString, QString> listed = listedTitles(port);
            for (const QString& id : ids) {
                const QString title = listed.value(id);
                // An id that is not listed yields an empty title, which is never among the
                // expected ones, so a vanished item fails here as well.
                QVERIFY2(title == answered.value(id) || unanswered.value(id).contains(title),
                         qPrintable(QStringLiteral("round %1: %2 is \"%3\", its last answered rename \"%4\"")
                                        .arg(round).arg(id, title, answered.value(id))));
                // Whichever title was kept is the baseline from now on. If "r1-b2-0" was answered
                // and "r1-b3-4" was cut short, and the app lists "r1-b3-4", a later return to
                // "r1-b2-0" would be a loss.
                answered[id] = title;
                unanswered.remove(id);
            }
            // Tab recordings are looked up by title, which is unique by round, burst and tab.
            // `finished` is never emptied, so recordings of early rounds are checked again after
            // every later kill.
            const QList<QString> titles = listed.values();
            for (const QString& title : std::as_const(finished))
                QVERIFY2(titles.contains(title), qPrintable(QStringLiteral("round %1: the finished tab recording \"%2\" "
                                                                           "is not in the library").arg(round).arg(title)));
            if (round > rounds) {
                ::kill(pid_t(app.processId()), SIGTERM);
                QVERIFY(app.waitForFinished(20000));
                break;
            }

            // Bursts of renames of different items and of tab recordings'
            // finishes, answered in full, until the kill falls at a random
            // moment of one.
            const int fullBursts = int(random.bounded(0, 6));
            // The bound is inclusive: with `fullBursts` at 2, bursts 0 and 1 are answered in full
            // and burst 2 is the one the kill hits. With 0 the first burst is already the last.
            for (int burst = 0; burst <= fullBursts; ++burst) {
                const QString name = QStringLiteral("r%1-b%2").arg(round).arg(burst);
                QStringList tabs;
                // Draws zero to two tab recordings. Their start and their chunk are waited for
                // here, so the finish is the only step of theirs that a kill can cut short.
                for (int tab = int(random.bounded(0, 3)); tab > 0; --tab) {
                    const QString title = name + QStringLiteral("-tab%1").arg(tab);
                    Call started(port, "POST", "/api/tab/start",
                                 QJsonDocument(QJsonObject{{QStringLiteral("mime"), QStringLiteral("video/webm")},
                                                           {QStringLiteral("title"), title}})
                                     .toJson(QJsonDocument::Compact));
                    QVERIFY(started.readToEnd(30000) && started.answeredOK());
                    const QString tabId = started.json().value(QLatin1String("id")).toString();
                    Call chunk(port, "POST", "/api/tab/chunk/" + tabId.toLatin1(), QByteArray(20000, 'v'));
                    QVERIFY(chunk.readToEnd(30000) && chunk.answeredOK());
                    // Ids and titles alternate, so recording n has its id at 2n and its title at
                    // 2n + 1; the loops below rely on that.
                    tabs << tabId << title;
                }
                QStringList items = ids;
                // Taking the first `size` of a shuffled list never picks an item twice. Two
                // renames of one item in flight together would leave no single title to expect.
                std::shuffle(items.begin(), items.end(), random);
                const int size = int(random.bounded(1, int(ids.size()) + 1));
                items = items.first(size);
                // Each Call sends its request as it is constructed, so the whole burst is on its
                // way before the first answer is read. Finishes come first and renames after them,
                // an order the reading loop depends on.
                std::vector<Call> calls;
                for (qsizetype i = 0; i < tabs.size(); i += 2)
                    calls.emplace_back(port, "POST", "/api/tab/finish/" + tabs[i].toLatin1(), R"({"duration":3})");
                for (int i = 0; i < size; ++i)
                    calls.emplace_back(port, "PATCH", "/api/items/" + items[i].toLatin1(),
                                       QJsonDocument(QJsonObject{{QStringLiteral("title"), name + QStringLiteral("-%1").arg(i)}})
                                           .toJson(QJsonDocument::Compact));
                const bool last = burst == fullBursts;
                if (last) {
                    // Sleeps 0 to 39 ms. Answers that arrive meanwhile wait in the sockets and are
                    // read after the kill.
                    QTest::qSleep(int(random.bounded(0, 40)));
                    app.kill();
                    // The old process must be gone before the next round starts another one on the
                    // same data.
                    QVERIFY(app.waitForFinished(10000));
                }
                for (std::size_t i = 0; i < calls.size(); ++i) {
                    Call& call = calls[i];
                    QVERIFY2(call.connected || last, qPrintable(call.socket->errorString()));
                    QVERIFY2(call.readToEnd(30000), "a change was not answered");
                    QVERIFY2(call.answeredOK() || last, call.answer.constData());
                    // Maps a call back to its change. With two tabs `tabs` has four entries: calls
                    // 0 and 1 give 0 and 2, both finishes; call 2 gives 4, so it is a rename, of
                    // item 2 - 2 = 0, with the title ending in "-0".
                    const qsizetype tab = qsizetype(i) * 2;
                    if (tab < tabs.size()) {
                        // A finish without an answer is noted nowhere: that recording may or may
                        // not be listed later, and either is accepted.
                        if (call.answeredOK())
                            finished << tabs[tab + 1];
                    } else {
                        const QString& id = items[qsizetype(i) - tabs.size() / 2];
                        const QString title = name + QStringLiteral("-%1").arg(qsizetype(i) - tabs.size() / 2);
                        if (call.answeredOK()) {
                            answered[id] = title;
                            unanswered.remove(id);
                        } else {
                            unanswered[id].insert(title);
                        }
                    }
                    ++(call.answeredOK() ? answeredCount : cutShort);
                }
            }
        }
        qInfo("%d changes answered, %d cut short by a kill", answeredCount, cutShort);
        // Had every change been cut short, the rounds would have passed without testing a single
        // promise.
        QVERIFY(answeredCount > 0);
    }
};

QTEST_GUILESS_MAIN(TestKilledAnswers)

#include "tst_killedanswers.moc"
