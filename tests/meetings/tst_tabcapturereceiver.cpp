#include "LogTail.h"
#include "Prerequisite.h"
#include "SmallDisk.h"
#include "StoreFixture.h"
#include "TaskResult.h"
#include "VideoClips.h"

#include "meetings/TabCaptureReceiver.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/CaptureRecovery.h"
#include "recordings/RecordingThumbnails.h"
#include "store/CaptureManifest.h"
#include "store/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

const QDateTime startedAt(QDate(2026, 3, 4), QTime(9, 5, 0), Qt::UTC);

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTabCaptureReceiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::LogTail::pinFolder(logFolder().path()));
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        // What a browser's recorder sends: WebM of VP8 and Opus.
        QVERIFY(test::VideoClips::run(
            "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=15:duration=3", "-f", "lavfi",
                       "-i", "sine=frequency=440:duration=3", "-c:v", "libvpx", "-b:v", "200k", "-c:a", "libopus",
                       "-f", "webm", "-y", clip("tab.webm")}));
        QVERIFY(test::VideoClips::make(clip("two.mp4"), 2));
        QVERIFY(readFile(clip("tab.webm")).size() > 3 * TabCaptureReceiver::smallestFile);
    }

    void init()
    {
        m_fixture = std::make_unique<test::StoreFixture>();
        m_store = m_fixture->open();
        m_inProgress = m_fixture->folder.file("videos/.inprogress");
        m_library = m_fixture->folder.file("library");
        QVERIFY(QDir().mkpath(m_inProgress));
        QVERIFY(QDir().mkpath(m_library));
        m_fixture->preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), m_library);
        m_now = startedAt;
        m_finished.clear();
        m_started.clear();
        m_receiver = makeReceiver();
    }

    void cleanup()
    {
        m_receiver.reset();
        m_store.reset();
        m_fixture.reset();
    }

    // A WebM tab recording in chunks: a capture folder that recovery knows,
    // then a stored meeting recording of the same bytes with a thumbnail.
    void webmChunksBecomeARecording()
    {
        const QUuid meeting = QUuid::createUuid();
        m_receiver->currentMeetingID = [meeting] { return meeting; };
        test::LogTail log;
        const QString id = start({{"mime", "video/webm;codecs=vp8,opus"}, {"title", "Weekly sync"}});
        QCOMPARE(m_started, QStringList{"Weekly sync"});
        QCOMPARE(log.lines(), QStringList{"tab recording started (video/webm;codecs=vp8,opus)"});
        const QString folder = QDir(m_inProgress).filePath(id);
        QCOMPARE(QUuid::fromString(id).isNull(), false);
        QCOMPARE(id, id.toUpper());
        const auto manifest = CaptureManifest::fromJson(
            QJsonDocument::fromJson(readFile(QDir(folder).filePath("manifest.json"))).object());
        QVERIFY(manifest);
        QCOMPARE(*manifest, (CaptureManifest{Recording::Kind::meeting, "Weekly sync", meeting, startedAt, std::nullopt}));

        const QByteArray bytes = readFile(clip("tab.webm"));
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            QCOMPARE(chunk(id, bytes.mid(at, 4096)), QJsonObject({{"ok", true}}));
        QCOMPARE(readFile(QDir(folder).filePath("tab.webm")), bytes);
        QCOMPARE(handle("finish", id, {}, {{"duration", 3.25}}), QJsonObject({{"ok", true}}));
        // Answered once recordings.json holds it: a kill now keeps it.
        const QJsonArray stored = m_fixture->readJson("recordings.json").array();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first()["title"].toString(), QStringLiteral("Weekly sync"));
        QVERIFY(QFileInfo::exists(QDir(m_library).filePath(stored.first()["fileName"].toString())));
        QVERIFY(!QFileInfo::exists(folder));

        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 20000);
        const Recording made = m_finished.first();
        QCOMPARE(made.kind, Recording::Kind::meeting);
        QCOMPARE(made.title, QStringLiteral("Weekly sync"));
        QCOMPARE(made.date, startedAt);
        QCOMPARE(made.duration, 3.25);
        QCOMPARE(json::uuidText(made.id), stored.first()["id"].toString());
        QCOMPARE(made.meetingID, std::optional(meeting));
        QCOMPARE(made.fileName, Recording::mediaFileName("Meeting (Meet tab)", startedAt).replace(".mp4", ".webm"));
        QCOMPARE(readFile(QDir(m_library).filePath(made.fileName)), bytes);
        QVERIFY(test::VideoClips::duration(QDir(m_library).filePath(made.fileName)).value_or(0) > 2.5);
        QCOMPARE(m_store->recordings().first(), made);
        QVERIFY(QFileInfo::exists(Recording::thumbnailPath(m_store->directory(), made.id)));
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(m_receiver->sessionCount(), 0);
    }

    // An MP4 tab recording is one part, measured at the end.
    void mp4IsOnePartAndMeasured()
    {
        const QString id = start({{"mime", "video/mp4;codecs=avc1.42E01E"}});
        QVERIFY(QFileInfo::exists(QDir(m_inProgress).filePath(id + "/part-0001.mp4")));
        QVERIFY(chunk(id, readFile(clip("two.mp4")))["ok"].toBool());
        handle("finish", id, {}, {{"duration", 99}});
        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 20000);
        QVERIFY(m_finished.first().fileName.endsWith(" Meeting (Meet tab).mp4"));
        QVERIFY2(std::abs(m_finished.first().duration - 2) < 0.2, qPrintable(QString::number(m_finished.first().duration)));
        QCOMPARE(m_finished.first().title, QStringLiteral("Google Meet"));
    }

    void replies_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("reply");
        const QJsonObject unknown{{"ok", false}, {"error", "unknown recording"}};
        QTest::newRow("another type") << "pause" << "" << QJsonObject{{"ok", false}};
        QTest::newRow("chunk without id") << "chunk" << QString() << unknown;
        QTest::newRow("chunk of no session") << "chunk" << "0B1D5E6A-0000-4000-8000-000000000000" << unknown;
        QTest::newRow("finish without id") << "finish" << QString() << unknown;
        QTest::newRow("finish of no session") << "finish" << "nope" << unknown;
    }

    void replies()
    {
        QFETCH(QString, op);
        QFETCH(QString, id);
        QFETCH(QJsonObject, reply);
        start({});
        const std::optional<QString> given = id.isNull() ? std::nullopt : std::optional(id);
        QCOMPARE(handle(op, given, "bytes", {}), reply);
        QCOMPARE(m_receiver->sessionCount(), 1);
    }

    // Titles, two sessions at once, and what comes after a finish.
    void sessions()
    {
        const QString first = start({{"title", ""}});
        const QString second = start({{"title", 7}});
        QVERIFY(first != second);
        QCOMPARE(m_started, QStringList({"Google Meet", "Google Meet"}));
        QVERIFY(QFileInfo::exists(QDir(m_inProgress).filePath(second + "/tab.webm")));
        QCOMPARE(handle("finish", first, {}, {})["ok"].toBool(), true);
        const QJsonObject unknown{{"ok", false}, {"error", "unknown recording"}};
        QCOMPARE(handle("finish", first, {}, {}), unknown);
        QCOMPARE(chunk(first, "late"), unknown);
        QCOMPARE(chunk(second, "still here"), QJsonObject({{"ok", true}}));
    }

    void atMostEightSessions()
    {
        QStringList ids;
        for (int i = 0; i < TabCaptureReceiver::mostSessions; ++i)
            ids.append(start({}));
        QCOMPARE(handle("start", std::nullopt, {}, {}),
                 QJsonObject({{"ok", false}, {"error", "could not create file"}}));
        QCOMPARE(QDir(m_inProgress).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), TabCaptureReceiver::mostSessions);
        handle("finish", ids.first(), {}, {});
        QVERIFY(!start({}).isEmpty());
    }

    // 10,000 bytes or fewer are dropped with the folder; one more is kept.
    void sizes_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing") << 0 << false;
        QTest::newRow("10,000 bytes") << 10'000 << false;
        QTest::newRow("10,001 bytes") << 10'001 << true;
    }

    void sizes()
    {
        QFETCH(int, bytes);
        QFETCH(bool, kept);
        const QString id = start({});
        if (bytes > 0)
            chunk(id, readFile(clip("tab.webm")).left(bytes));
        handle("finish", id, {}, {});
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QDir(m_inProgress).filePath(id)), 20000);
        QCOMPARE(m_store->recordings().size(), kept ? 1 : 0);
        QCOMPARE(QDir(m_library).entryList(QDir::Files).size(), kept ? 1 : 0);
    }

    // A duration that is no usable number of seconds is the time since the start.
    void durations_data()
    {
        QTest::addColumn<QJsonValue>("given");
        QTest::addColumn<double>("duration");
        QTest::newRow("given") << QJsonValue(42.5) << 42.5;
        QTest::newRow("zero") << QJsonValue(0) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 7.5;
        QTest::newRow("\"nan\"") << QJsonValue("nan") << 7.5;
        QTest::newRow("negative") << QJsonValue(-3) << 7.5;
        QTest::newRow("infinite") << QJsonValue(std::numeric_limits<double>::infinity()) << 7.5;
        QTest::newRow("NaN") << QJsonValue(std::numeric_limits<double>::quiet_NaN()) << 7.5;
    }

    void durations()
    {
        QFETCH(QJsonValue, given);
        QFETCH(double, duration);
        const QString id = start({});
        chunk(id, readFile(clip("tab.webm")));
        m_now = startedAt.addMSecs(7500);
        QJsonObject fields;
        if (!given.isUndefined())
            fields.insert("duration", given);
        handle("finish", id, {}, fields);
        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 20000);
        QCOMPARE(m_finished.first().duration, duration);
    }

    // Without a meeting being recorded: the first stored meeting that began
    // less than 900 s away, or none.
    void linkedMeeting_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("linked");
        QTest::newRow("none stored") << QList<int>{} << -1;
        QTest::newRow("900 s away") << QList<int>{900, -900} << -1;
        QTest::newRow("first near one") << QList<int>{-2000, 899, -10} << 1;
    }

    void linkedMeeting()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(int, linked);
        QList<Meeting> meetings;
        for (const int offset : offsets) {
            Meeting meeting;
            meeting.id = QUuid::createUuid();
            meeting.title = QStringLiteral("Call");
            meeting.date = startedAt.addSecs(offset);
            meetings.append(meeting);
        }
        m_store->setMeetings(meetings);
        const QString id = start({});
        chunk(id, readFile(clip("tab.webm")));
        handle("finish", id, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 20000);
        QCOMPARE(m_finished.first().meetingID, linked < 0 ? std::nullopt : std::optional(meetings[linked].id));
    }

    // The log shows the announced type as one short line.
    void loggedType()
    {
        test::LogTail log;
        start({{"mime", "video/webm\n\tforged line\x1b[2J" + QString(100, 'x')}});
        const QString expected = "video/webmforged line[2J" + QString(64 - 24, 'x');
        QCOMPARE(log.lines(), QStringList{"tab recording started (" + expected + ")"});
    }

    // A name that is taken in the recordings folder is never written over.
    void nothingIsOverwritten()
    {
        const QString name = Recording::mediaFileName("Meeting (Meet tab)", startedAt).replace(".mp4", ".webm");
        QFile taken(QDir(m_library).filePath(name));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's");
        taken.close();
        const QString id = start({});
        chunk(id, readFile(clip("tab.webm")));
        handle("finish", id, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 20000);
        QCOMPARE(m_finished.first().fileName, Recording::collisionName(name, m_finished.first().id));
        QCOMPARE(readFile(taken.fileName()), QByteArray("someone else's"));
        QCOMPARE(readFile(QDir(m_library).filePath(m_finished.first().fileName)), readFile(clip("tab.webm")));
    }

    // A full disk ends the session with what was written kept for recovery,
    // which makes it a recording once there is room.
    void fullDiskKeepsTheFolder()
    {
        test::SmallDisk disk(m_inProgress);
        if (!disk.isTmpfs())
            VIMSEL_MISSING_PREREQUISITE("no private mounts: a full in-progress folder cannot be made");
        const QString id = start({{"title", "Standup"}});
        const QByteArray bytes = readFile(clip("tab.webm"));
        QVERIFY(chunk(id, bytes.left(20'000))["ok"].toBool());
        disk.fill();
        test::LogTail log;
        QCOMPARE(chunk(id, bytes.mid(20'000)), QJsonObject({{"ok", false}, {"error", "could not write"}}));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith("tab recording stopped: "));
        QCOMPARE(m_receiver->sessionCount(), 0);
        QCOMPARE(chunk(id, "more"), QJsonObject({{"ok", false}, {"error", "unknown recording"}}));
        // A start while the disk is full: the manifest's failure is logged.
        start({});
        QVERIFY(log.lines().join('\n').contains("tab recording: the manifest was not written: "));

        disk.release();
        const QList<Recording> recovered = recover();
        QVERIFY(!recovered.isEmpty());
        QCOMPARE(recovered.first().title, QStringLiteral("Standup (recovered)"));
        QVERIFY(recovered.first().fileName.endsWith(".webm"));
        // What went in before the disk filled up, in order.
        const QByteArray kept = readFile(QDir(m_library).filePath(recovered.first().fileName));
        QVERIFY(kept.size() >= 20'000 && kept.size() < bytes.size());
        QCOMPARE(kept, bytes.left(kept.size()));
        QVERIFY(!QFileInfo::exists(QDir(m_inProgress).filePath(id)));
    }

    // A recording that cannot move into the library stays in its folder, for
    // the recovery at the next launch; so does one whose finish never came.
    void unfinishedFoldersAreRecovered()
    {
        const QByteArray bytes = readFile(clip("tab.webm"));
        const QString moved = start({{"title", "Moved"}});
        chunk(moved, bytes);
        {
            test::SmallDisk disk(m_library);
            if (!disk.isTmpfs())
                VIMSEL_MISSING_PREREQUISITE("no private mounts: a read-only recordings folder cannot be made");
            QVERIFY(disk.makeReadOnly());
            test::LogTail log;
            QCOMPARE(handle("finish", moved, {}, {}),
                     QJsonObject({{"ok", false}, {"error", "could not move into the recordings folder"}}));
            QTRY_COMPARE_WITH_TIMEOUT(log.lines().size(), 1, 20000);
            QVERIFY(log.lines().first().startsWith("tab recording not moved into the recordings folder: "));
            QVERIFY(m_finished.isEmpty());
            QCOMPARE(readFile(QDir(m_inProgress).filePath(moved + "/tab.webm")), bytes);
        }
        const QString cut = start({{"title", "Cut short"}});
        chunk(cut, bytes);
        m_receiver.reset();

        const QList<Recording> recovered = recover();
        QCOMPARE(recovered.size(), 2);
        QStringList titles{recovered[0].title, recovered[1].title};
        titles.sort();
        QCOMPARE(titles, QStringList({"Cut short (recovered)", "Moved (recovered)"}));
        for (const Recording& recording : recovered)
            QCOMPARE(readFile(QDir(m_library).filePath(recording.fileName)), bytes);
        QVERIFY(QDir(m_inProgress).isEmpty());
    }

    // A finish whose record cannot be saved is not answered as done; its
    // file already lies in the recordings folder, and the next launch
    // records it by the marker its folder keeps.
    void unsavedFinishIsFoundByItsMarker()
    {
        m_receiver.reset();
        m_store.reset();
        test::SmallDisk disk(m_fixture->dataPath);
        if (!disk.isTmpfs())
            VIMSEL_MISSING_PREREQUISITE("no private mounts: a read-only data folder cannot be made");
        m_store = m_fixture->open();
        m_receiver = makeReceiver();
        const QString id = start({{"title", "Retro"}});
        const QByteArray bytes = readFile(clip("tab.webm"));
        chunk(id, bytes);
        m_store->flush();
        QVERIFY(disk.makeReadOnly());
        QCOMPARE(handle("finish", id, {}, {{"duration", 3.5}}), QJsonObject({{"ok", false}, {"error", "could not save"}}));
        const QString folder = QDir(m_inProgress).filePath(id);
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("manifest.json")));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("tab.webm")));
        QVERIFY(m_finished.isEmpty());

        // The next launch.
        disk.release();
        m_receiver.reset();
        m_store = m_fixture->open();
        QVERIFY(m_store->recordings().isEmpty());
        const QList<Recording> recovered = recover();
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().title, QStringLiteral("Retro"));
        QCOMPARE(recovered.first().duration, 3.5);
        QCOMPARE(recovered.first().date, startedAt);
        QCOMPARE(readFile(QDir(m_library).filePath(recovered.first().fileName)), bytes);
        QCOMPARE(m_store->recordings(), recovered);
        QVERIFY(!QFileInfo::exists(folder));
        m_store->flush();
        QCOMPARE(m_fixture->readJson("recordings.json").array().size(), 1);
        // Once only.
        QVERIFY(recover().isEmpty());
    }

private:
    static QTemporaryDir& logFolder()
    {
        static QTemporaryDir folder;
        return folder;
    }
    static QString clip(const QString& name)
    {
        static QTemporaryDir folder;
        return QDir(folder.path()).filePath(name);
    }

    std::unique_ptr<TabCaptureReceiver> makeReceiver()
    {
        Store* store = m_store.get();
        const Preferences* preferences = &m_fixture->preferences;
        platform::MediaFiles* media = &m_media;
        auto thumbnail = [store, preferences, media](Recording recording) {
            return RecordingThumbnails::make(std::move(recording), *media, *preferences, store->directory());
        };
        auto receiver = std::make_unique<TabCaptureReceiver>(TabCaptureReceiver::Services{
            *m_store, m_fixture->preferences, m_media, thumbnail, m_inProgress, [this] { return m_now; }});
        receiver->onStart = [this](const std::optional<QString>& title) { m_started.append(title.value_or("-")); };
        receiver->onFinished = [this](const Recording& recording) { m_finished.append(recording); };
        return receiver;
    }

    // One message's answer, once given.
    QJsonObject handle(const QString& op, const std::optional<QString>& id, const QByteArray& body,
                       const QJsonObject& fields)
    {
        return test::runTask(m_receiver->handle(op, id, body, fields)).value.value_or(QJsonObject{{"answer", "none"}});
    }

    QString start(const QJsonObject& fields)
    {
        const QJsonObject reply = handle("start", std::nullopt, QJsonDocument(fields).toJson(), fields);
        return reply.value("ok").toBool() ? reply.value("id").toString() : QString();
    }
    QJsonObject chunk(const QString& id, const QByteArray& bytes)
    {
        return handle("chunk", id, bytes, {});
    }

    QList<Recording> recover()
    {
        CaptureRecovery recovery({*m_store, m_fixture->preferences, m_media, m_inProgress});
        return test::runTask(recovery.recoverAll()).value.value_or(QList<Recording>());
    }

    platform::FfmpegMediaFiles m_media;
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<TabCaptureReceiver> m_receiver;
    QString m_inProgress;
    QString m_library;
    QDateTime m_now;
    QStringList m_started;
    QList<Recording> m_finished;
};

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QGuiApplication app(argc, argv);
    TestTabCaptureReceiver test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tabcapturereceiver.moc"
