#include "LogTail.h"
#include "Prerequisite.h"
#include "SmallDisk.h"
#include "StoreFixture.h"
#include "TaskResult.h"
#include "VideoClips.h"

#include "kit/DateTimeText.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/CaptureRecovery.h"
#include "recordings/UnlistedRecordings.h"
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

const QDateTime startedAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 0), Qt::UTC);

} // namespace

class TestCaptureRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::LogTail::pinFolder(logFolder().path()));
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        QVERIFY(test::VideoClips::make(clip("short.mp4"), 0.3));
        QVERIFY(test::VideoClips::make(clip("twelve.mp4"), 12));
        QVERIFY(test::VideoClips::make(clip("forty.mp4"), 40));
        QVERIFY(test::VideoClips::make(clip("twelve-silent.mp4"), 12, false));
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
    }

    void cleanup()
    {
        m_store.reset();
        m_fixture.reset();
    }

    // Parts of 0.3, 12 and 40 s: the short one is left out, the rest joined
    // in name order; part files in capitals are no parts. The meeting was
    // stored (rebuilt from its snapshot): the movie stays its video.
    void joinsTheUsableParts()
    {
        const QUuid meeting = QUuid::createUuid();
        Meeting rebuilt;
        rebuilt.id = meeting;
        rebuilt.title = QStringLiteral("Standup (recovered)");
        m_store->setMeetings({rebuilt});
        const QString folder = capture(manifest("Standup", meeting));
        put(folder, "short.mp4", "part-0001.mp4");
        put(folder, "twelve.mp4", "part-0002.mp4");
        put(folder, "forty.mp4", "part-0003.mp4");
        put(folder, "twelve.mp4", "PART-0004.MP4");

        const QList<Recording> recovered = recover();
        QCOMPARE(recovered.size(), 1);
        const Recording& made = recovered.first();
        QCOMPARE(made.kind, Recording::Kind::meeting);
        QCOMPARE(made.title, QStringLiteral("Standup (recovered)"));
        QCOMPARE(made.fileName, Recording::mediaFileName("Meeting (recovered)", startedAt));
        QCOMPARE(made.date, startedAt);
        QCOMPARE(made.meetingID, std::optional(meeting));
        QVERIFY2(std::abs(made.duration - 52) < 0.3, qPrintable(QString::number(made.duration)));
        QVERIFY(std::abs(test::VideoClips::duration(library(made.fileName)).value_or(0) - 52) < 0.3);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(m_store->recordings().size(), 1);
        QCOMPARE(m_store->recordings().first().id, made.id);
        QVERIFY(QFileInfo::exists(Recording::thumbnailPath(m_store->directory(), made.id)));
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("manifestBytes");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("tabBytes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("extension");
        const QByteArray untitled = manifest(std::nullopt, std::nullopt);
        const QString byDate = "Recording " + dateTimeText(startedAt) + " (recovered)";
        QTest::newRow("no title") << untitled << QStringList{"twelve.mp4"} << -1 << byDate << "mp4";
        QTest::newRow("empty tab recording") << untitled << QStringList() << 0 << QString() << QString();
        QTest::newRow("tab recording of 20 KB") << untitled << QStringList() << 20 * 1024 << byDate << "webm";
        QTest::newRow("manifest alone") << untitled << QStringList() << -1 << QString() << QString();
        QTest::newRow("only a short part") << untitled << QStringList{"short.mp4"} << -1 << QString() << QString();
        QTest::newRow("torn manifest, nothing usable") << QByteArray("{\"kind\":\"meet") << QStringList() << -1
                                                       << QString() << QString();
        QTest::newRow("meeting of another kind") << QByteArray("{\"kind\":\"film\",\"startedAt\":1}")
                                                 << QStringList() << -1 << QString() << QString();
    }

    void outcomes()
    {
        QFETCH(QByteArray, manifestBytes);
        QFETCH(QStringList, parts);
        QFETCH(int, tabBytes);
        QFETCH(QString, title);
        QFETCH(QString, extension);
        const QString folder = capture(manifestBytes);
        for (qsizetype i = 0; i < parts.size(); ++i)
            put(folder, parts[i], QStringLiteral("part-%1.mp4").arg(i + 1, 4, 10, QLatin1Char('0')));
        if (tabBytes >= 0)
            write(QDir(folder).filePath("tab.webm"), QByteArray(tabBytes, 'w'));

        const QList<Recording> recovered = recover();
        QVERIFY(!QFileInfo::exists(folder));
        if (title.isEmpty()) {
            QVERIFY(recovered.isEmpty());
            QVERIFY(QDir(m_library).isEmpty());
            return;
        }
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().title, title);
        QCOMPARE(QFileInfo(recovered.first().fileName).suffix(), extension);
        QVERIFY(QFileInfo(library(recovered.first().fileName)).size() > 0);
        if (tabBytes > 0)
            QCOMPARE(QFileInfo(library(recovered.first().fileName)).size(), qint64(tabBytes));
    }

    // Media is the only copy of the call: without a manifest it still
    // becomes a meeting, dated by its oldest file.
    void mediaWithoutManifest()
    {
        const QString folder = capture("{\"kind\":\"meeting\",\"startedAt\":");
        put(folder, "twelve.mp4", "part-0001.mp4");
        const QDateTime written = QDateTime(QDate(2026, 1, 2), QTime(8, 30), Qt::UTC);
        QFile part(QDir(folder).filePath("part-0001.mp4"));
        QVERIFY(part.open(QIODevice::ReadWrite));
        QVERIFY(part.setFileTime(written, QFileDevice::FileModificationTime));
        part.close();

        const QList<Recording> recovered = recover();
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().kind, Recording::Kind::meeting);
        QCOMPARE(recovered.first().date, written);
        QCOMPARE(recovered.first().title, "Recording " + dateTimeText(written) + " (recovered)");
        QVERIFY(!recovered.first().meetingID);
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Folders in listing order; each new one goes first in the library; a
    // file beside them is left alone; a taken name gets the id's start.
    void severalFolders()
    {
        const QString first = capture(manifest("One", std::nullopt));
        put(first, "twelve.mp4", "part-0001.mp4");
        const QString second = capture(manifest("Two", std::nullopt));
        write(QDir(second).filePath("tab.webm"), QByteArray(4096, 'w'));
        const QString stray = QDir(m_inProgress).filePath("notes.txt");
        write(stray, "mine");
        const QString taken = Recording::mediaFileName("Meeting (recovered)", startedAt);
        write(library(taken), "an earlier recovery");
        write(library(QString(taken).replace(".mp4", ".webm")), "an earlier tab");

        const QList<Recording> recovered = recover();
        QCOMPARE(recovered.size(), 2);
        const QStringList listed = QDir(m_inProgress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(listed.isEmpty());
        QCOMPARE(m_store->recordings().first().id, recovered.last().id);
        QCOMPARE(m_store->recordings().last().id, recovered.first().id);
        QVERIFY(QFileInfo::exists(stray));
        QCOMPARE(read(library(taken)), QByteArray("an earlier recovery"));
        for (const Recording& made : recovered) {
            QVERIFY(made.fileName.contains(" (" + json::uuidText(made.id).left(4) + ")."));
            QVERIFY(QFileInfo::exists(library(made.fileName)));
        }
    }

    // A join that cannot be written keeps the folder for the next launch.
    void fullLibraryKeepsTheFolder()
    {
        test::SmallDisk disk(m_library);
        if (!disk.isTmpfs())
            VIMSEL_MISSING_PREREQUISITE("no private mounts: a full recordings folder cannot be made");
        const QString folder = capture(manifest("Standup", std::nullopt));
        put(folder, "twelve-silent.mp4", "part-0001.mp4");
        put(folder, "twelve-silent.mp4", "part-0002.mp4");
        disk.fill();

        QVERIFY(recover().isEmpty());
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("part-0001.mp4")));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("part-0002.mp4")));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("manifest.json")));
        QVERIFY(m_store->recordings().isEmpty());

        disk.release();
        QCOMPARE(recover().size(), 1);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void manifestCoding()
    {
        const CaptureManifest full{Recording::Kind::meeting, QStringLiteral("Standup"), QUuid::createUuid(), startedAt,
                                   CaptureManifest::Moved{QUuid::createUuid(), "/videos", "a call.webm", 61.5}};
        const QJsonObject json = full.toJson();
        QCOMPARE(json.value("kind").toString(), QStringLiteral("meeting"));
        QCOMPARE(json.value("startedAt").toDouble(), json::referenceSeconds(startedAt));
        QCOMPARE(json.value("meetingID").toString(), json::uuidText(*full.meetingID));
        QCOMPARE(CaptureManifest::fromJson(json), std::optional(full));
        QCOMPARE(json.value("moved").toObject(),
                 QJsonObject({{"recordingID", json::uuidText(full.moved->recordingID)}, {"folder", "/videos"},
                              {"fileName", "a call.webm"}, {"duration", 61.5}}));
        const CaptureManifest bare{Recording::Kind::screen, std::nullopt, std::nullopt, startedAt, std::nullopt};
        QVERIFY(!bare.toJson().contains("title") && !bare.toJson().contains("meetingID") && !bare.toJson().contains("moved"));
        QCOMPARE(CaptureManifest::fromJson(bare.toJson()), std::optional(bare));
        // A marker that does not read fails the manifest: nothing moves by it.
        for (const QJsonValue& moved : {QJsonValue(1), QJsonValue(QJsonObject{{"folder", "/videos"}}),
                                        QJsonValue(QJsonObject{{"recordingID", json::uuidText(QUuid::createUuid())},
                                                               {"folder", "/videos"}, {"fileName", "../x.webm"},
                                                               {"duration", 1}})}) {
            QJsonObject marked = bare.toJson();
            marked.insert("moved", moved);
            QVERIFY(!CaptureManifest::fromJson(marked));
        }
        QVERIFY(!CaptureManifest::fromJson(QJsonObject{{"kind", "meeting"}}));
        QVERIFY(!CaptureManifest::fromJson(QJsonObject{{"kind", "meeting"}, {"startedAt", "now"}}));
        QVERIFY(!CaptureManifest::fromJson(QJsonObject{{"kind", "meeting"}, {"startedAt", 1}, {"title", 3}}));
    }

    // The writer's folder is what the launch scan reads back; its meeting was
    // never stored (nothing was heard), so the movie is a recording of its
    // own.
    void writtenCaptureIsRecovered()
    {
        const QUuid meeting = QUuid::createUuid();
        QString error;
        const std::optional<QString> folder = CaptureManifest::begin(QStringLiteral("Retro"), meeting, &error);
        QVERIFY2(folder, qPrintable(error));
        QCOMPARE(QFileInfo(*folder).dir().absolutePath(), QDir(CaptureManifest::inProgressFolder()).absolutePath());
        QVERIFY(QDir(CaptureManifest::inProgressFolder()).absolutePath().startsWith(Recording::defaultFolder()));
        QVERIFY(!QUuid::fromString(QFileInfo(*folder).fileName()).isNull());
        QCOMPARE(QFileInfo(*folder).fileName(), QFileInfo(*folder).fileName().toUpper());
        put(*folder, "twelve.mp4", "part-0001.mp4");

        platform::FfmpegMediaFiles media;
        CaptureRecovery recovery({*m_store, m_fixture->preferences, media});
        const QList<Recording> recovered = test::runTask(recovery.recoverAll()).value.value_or(QList<Recording>());
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().title, QStringLiteral("Retro (recovered)"));
        QVERIFY(!recovered.first().meetingID);
        QVERIFY(std::abs(recovered.first().date.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QVERIFY(!QFileInfo::exists(*folder));
    }

    // Media files of the library's folders that no record names come in
    // once, with the date their name gives (else the file's) and their
    // length; a file a record of the library named before and whose record
    // is gone stays out, and so do fresh files, files of no length,
    // files a capture's marker names and other kinds.
    // A recovery whose owner is gone while it scans (the app quitting)
    // stops where it resumes: it reaches nothing of its owner's and stores
    // nothing.
    void aRecoveryLeftByItsOwnerStops()
    {
        const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
            QVERIFY(QFile::copy(clip("twelve.mp4"), library(QString::fromLatin1(name))));
            QFile file(library(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
        auto media = std::make_unique<platform::FfmpegMediaFiles>();
        auto recovery = std::make_unique<CaptureRecovery>(
            CaptureRecovery::Services{*m_store, m_fixture->preferences, *media, m_inProgress});
        QCoro::Task<QList<Recording>> recovering = recovery->recoverAll();
        recovery.reset();
        QTRY_VERIFY_WITH_TIMEOUT(recovering.isReady(), 20000);
        QVERIFY(m_store->recordings().isEmpty());
    }

    void unlistedFilesAreTakenInOnce()
    {
        const QString past = m_fixture->folder.file("past");
        QVERIFY(QDir().mkpath(past));
        Recording::rememberPastFolder(m_fixture->preferences, past);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime earlier = now.addSecs(-3600);
        const auto place = [&](const QString& folder, const QString& clipName, const QString& as, const QDateTime& at) {
            const QString path = QDir(folder).filePath(as);
            QVERIFY(QFile::copy(clip(clipName), path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(at, QFileDevice::FileModificationTime));
        };
        const QString stamped = Recording::mediaFileName("Meeting (Meet tab)", startedAt).replace(".mp4", ".webm");
        place(m_library, "twelve.mp4", stamped, earlier);
        place(m_library, "twelve.mp4", "holiday.mp4", earlier);
        place(past, "twelve-silent.mp4", "old call.mp4", earlier);
        place(m_library, "twelve.mp4", "listed.mp4", earlier);
        place(m_library, "twelve.mp4", "marked.mp4", earlier);
        place(m_library, "twelve.mp4", "fresh.mp4", now);
        write(library("broken.mp4"), QByteArray(50'000, 'x'));
        write(library("notes.txt"), "notes");
        {
            QFile broken(library("broken.mp4"));
            QVERIFY(broken.open(QIODevice::ReadWrite));
            QVERIFY(broken.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
        Recording listed;
        listed.id = QUuid::createUuid();
        listed.title = "Listed";
        listed.date = startedAt;
        listed.fileName = "listed.mp4";
        m_store->setRecordings({listed});
        const QString marked = capture(QJsonDocument(CaptureManifest{Recording::Kind::meeting, "Marked", std::nullopt, startedAt,
                                                                     CaptureManifest::Moved{QUuid::createUuid(), m_library,
                                                                                            "marked.mp4", 12}}
                                                         .toJson())
                                           .toJson());
        // The capture holds a part of its own: it is not recovered here.
        write(QDir(marked).filePath("part-0001.mp4"), "not yet joined");

        platform::FfmpegMediaFiles media;
        UnlistedRecordings unlisted({*m_store, m_fixture->preferences, media, m_inProgress, [now] { return now; }});
        test::LogTail log;
        QList<Recording> found = test::runTask(unlisted.takeIn()).value.value_or(QList<Recording>());
        std::sort(found.begin(), found.end(), [](const Recording& a, const Recording& b) { return a.fileName < b.fileName; });
        QCOMPARE(found.size(), 3);
        QCOMPARE(found[0].fileName, stamped);
        QCOMPARE(found[0].title, QStringLiteral("Meeting (Meet tab)"));
        QCOMPARE(found[0].kind, Recording::Kind::meeting);
        QCOMPARE(found[0].date, startedAt);
        QVERIFY(!found[0].folderPath);
        QCOMPARE(found[1].fileName, QStringLiteral("holiday.mp4"));
        QCOMPARE(found[1].title, QStringLiteral("holiday"));
        QCOMPARE(found[1].kind, Recording::Kind::screen);
        QVERIFY(std::abs(found[1].date.secsTo(earlier)) <= 3600);
        QCOMPARE(found[2].fileName, QStringLiteral("old call.mp4"));
        QCOMPARE(found[2].folderPath, std::optional<QString>(past));
        for (const Recording& recording : std::as_const(found)) {
            QVERIFY2(std::abs(recording.duration - 12) < 0.5, qPrintable(QString::number(recording.duration)));
            QVERIFY(m_store->recording(recording.id));
            QVERIFY(QFileInfo::exists(Recording::thumbnailPath(m_store->directory(), recording.id)));
        }
        // On disk when they come back, and said in the log.
        QCOMPARE(m_fixture->readJson("recordings.json").array().size(), 4);
        const QString said = log.lines().join('\n');
        QVERIFY2(said.contains("recordings: took 3 file(s) no record named into the library: "), qPrintable(said));
        QVERIFY2(said.contains("of no readable length: broken.mp4"), qPrintable(said));

        // Once: again, nothing comes in; the listed file whose record the
        // user deleted (its file stayed) stays out.
        m_store->deleteRecording(listed.id, Store::Media::keep);
        m_store->deleteRecording(found[1].id, Store::Media::keep);
        QVERIFY(QFileInfo::exists(library("holiday.mp4")));
        UnlistedRecordings later({*m_store, m_fixture->preferences, media, m_inProgress, [now] { return now.addSecs(600); }});
        QList<Recording> again = test::runTask(later.takeIn()).value.value_or(QList<Recording>());
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().fileName, QStringLiteral("fresh.mp4"));
    }

private:
    static QTemporaryDir& logFolder()
    {
        static QTemporaryDir folder;
        return folder;
    }
    static QString clip(const QString& name) { return QDir(clipFolder().path()).filePath(name); }
    static QTemporaryDir& clipFolder()
    {
        static QTemporaryDir folder;
        return folder;
    }
    static QByteArray manifest(const std::optional<QString>& title, const std::optional<QUuid>& meeting)
    {
        return QJsonDocument(CaptureManifest{Recording::Kind::meeting, title, meeting, startedAt, std::nullopt}.toJson())
            .toJson(QJsonDocument::Compact);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString capture(const QByteArray& manifestBytes) const
    {
        const QString folder = QDir(m_inProgress).filePath(json::uuidText(QUuid::createUuid()));
        QDir().mkpath(folder);
        write(QDir(folder).filePath("manifest.json"), manifestBytes);
        return folder;
    }
    static void put(const QString& folder, const QString& clipName, const QString& as)
    {
        QVERIFY(QFile::copy(clip(clipName), QDir(folder).filePath(as)));
    }
    QString library(const QString& name) const { return QDir(m_library).filePath(name); }

    QList<Recording> recover()
    {
        platform::FfmpegMediaFiles media;
        CaptureRecovery recovery({*m_store, m_fixture->preferences, media, m_inProgress});
        return test::runTask(recovery.recoverAll()).value.value_or(QList<Recording>());
    }

    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    QString m_inProgress;
    QString m_library;
};

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QGuiApplication app(argc, argv);
    TestCaptureRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capturerecovery.moc"
