#include "FileModes.h"
#include "StoreFixture.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

namespace {

HistoryEntry entry(const QString& text)
{
    HistoryEntry made;
    made.appName = "Editor";
    made.bundleID = "org.example.editor";
    made.raw = text;
    made.text = text;
    made.audioSeconds = 1.5;
    return made;
}

Meeting meeting(const QString& title)
{
    Meeting made;
    made.id = QUuid::createUuid();
    made.date = json::fromReferenceSeconds(760000000);
    made.title = title;
    return made;
}

Recording recording(const QString& fileName, const QDateTime& date, const QString& folder)
{
    Recording made;
    made.id = QUuid::createUuid();
    made.date = date;
    made.fileName = fileName;
    made.folderPath = folder;
    return made;
}

// "videos" in the fixture's folder, made the recordings folder.
QString recordingsFolder(test::StoreFixture& fixture)
{
    const QString videos = test::StoreFixture::makeFolder(fixture.folder.file("videos"));
    fixture.preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), videos);
    return videos;
}

QByteArray listJson(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void firstLaunch();
    void loadsWhatWasSaved();
    void malformedElementEmptiesTheList();
    void unreadableFileKeptBeforeFirstSave_data();
    void unreadableFileKeptBeforeFirstSave();

    void ownSettingsAreNeverKeptAside();
    void wholeHandWrittenSettingsAreNeverKeptAside_data();
    void wholeHandWrittenSettingsAreNeverKeptAside();
    void settingsSavedAtOnceThenOnceAfterABurst();
    void equalSettingsScheduleNothing();
    void pendingSettingsWrittenOnClose();
    void settingsFilePrettyAndSorted();
    void lastListSaveWins();

    void addHistory();
    void deleteHistory();
    void learnWord_data();
    void learnWord();
    void appStyle_data();
    void appStyle();
    void meetings();
    void deleteRecording();
    void recordsOutsideTheLibraryKeepTheirFiles();
    void removeVideoOnce();
    void removeVideoKeptWhileFileStays();
    void videoRetention_data();
    void videoRetention();
    void videoBytes();

private:
    std::unique_ptr<test::TempDataFolder> m_logFolder;
};

void TestStore::initTestCase()
{
    m_logFolder = std::make_unique<test::TempDataFolder>();
    DiagnosticLog::shared();
}

void TestStore::firstLaunch()
{
    test::StoreFixture fixture;
    auto store = fixture.open();
    store->flush();
    QCOMPARE(test::fileMode(fixture.dataPath), 0700);
    QCOMPARE(test::fileMode(fixture.file("backups")), 0700);
    QVERIFY(fixture.backups().isEmpty());
    QVERIFY(store->history().isEmpty() && store->meetings().isEmpty() && store->recordings().isEmpty());
    Settings expected;
    // No on-device model here: the engines fall back.
    expected.cleanupEngine = CleanupEngineKind::basic;
    expected.commandEngine = CleanupEngineKind::vimsel;
    QVERIFY(store->settings() == expected);
    QCOMPARE(store->settings().customShortcuts, Shortcut::defaults());
    QVERIFY(!QFileInfo::exists(fixture.file("history.json")));
}

void TestStore::loadsWhatWasSaved()
{
    test::StoreFixture fixture;
    Settings settings;
    HistoryEntry dictated = entry("hello there");
    dictated.instruction = "make it formal";
    const Meeting met = meeting("Weekly");
    Recording recorded = recording("call.mp4", json::fromReferenceSeconds(760000000), "/videos");
    recorded.meetingID = met.id;
    {
        auto store = fixture.open(true);
        settings = store->settings();
        settings.localeID = "de-DE";
        store->setSettings(settings);
        store->addHistory(dictated);
        store->setMeetings({met});
        store->saveMeetings();
        store->setRecordings({recorded});
        store->saveRecordings();
    }
    QCOMPARE(test::fileMode(fixture.file("settings.json")), 0600);
    QCOMPARE(test::fileMode(fixture.file("history.json")), 0600);
    auto store = fixture.open(true);
    QVERIFY(store->settings() == settings);
    QCOMPARE(store->history(), QList<HistoryEntry>{dictated});
    QCOMPARE(store->meetings(), QList<Meeting>{met});
    QCOMPARE(store->recordings(), QList<Recording>{recorded});
}

void TestStore::malformedElementEmptiesTheList()
{
    test::StoreFixture fixture;
    const QJsonObject good = entry("kept?").toJson();
    QJsonObject bad = good;
    bad.remove("engine");
    fixture.write("history.json", listJson({good, bad}));
    QJsonObject busy = recording("a.mp4", QDateTime::currentDateTimeUtc(), "/v").toJson();
    busy["status"] = "transcribing";
    fixture.write("recordings.json", listJson({busy}));

    auto store = fixture.open();
    QVERIFY(store->history().isEmpty());
    QCOMPARE(store->recordings().size(), 1);
    QVERIFY(!store->recordings()[0].status);
    store->flush();
    // The cleared status reaches the disk with the next recordings save only.
    QVERIFY(fixture.read("recordings.json").contains("transcribing"));
}

void TestStore::unreadableFileKeptBeforeFirstSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("settings not JSON") << "settings.json" << QByteArray("{\"triggerKey\": \"fn\",");
    QTest::newRow("settings not an object") << "settings.json" << QByteArray("[\"fn\"]");
    QTest::newRow("settings list with a bad element")
        << "settings.json" << QByteArray("{\"connectors\": [{\"name\": 5}], \"shortcutDefaultsVersion\": 6}");
    QTest::newRow("settings shortcut dropped")
        << "settings.json" << QByteArray("{\"customShortcuts\": [{\"action\": \"nonsense\"}], \"shortcutDefaultsVersion\": 6}");
    QTest::newRow("history bad entry") << "history.json"
                                       << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"}]");
    QTest::newRow("history an object") << "history.json" << QByteArray("{\"entries\":[]}");
    QTest::newRow("meetings cut off") << "meetings.json" << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"ti");
    QTest::newRow("recordings bad id") << "recordings.json" << QByteArray("[{\"id\":5,\"date\":1,\"fileName\":\"a\"}]");
    QTest::newRow("meeting without duration")
        << "meetings.json"
        << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"date\":1,\"title\":\"a\",\"segments\":[]}]");
    QTest::newRow("recording of kind video")
        << "recordings.json"
        << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"kind\":\"video\",\"title\":\"a\","
                      "\"date\":1,\"duration\":1,\"fileName\":\"a.mp4\"}]");
}

void TestStore::unreadableFileKeptBeforeFirstSave()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    test::StoreFixture fixture;
    fixture.write(name, content);
    fixture.preferences.setBool("orbCursorDefault", true);
    fixture.preferences.setBool("arrowCursorDefault", true);

    // Loading alone leaves the file as it is (on-device model: no engine change).
    fixture.open(true)->flush();
    QCOMPARE(fixture.read(name), content);

    {
        auto store = fixture.open(true);
        if (name == "settings.json") {
            Settings settings = store->settings();
            settings.playSounds = false;
            store->setSettings(settings);
        } else if (name == "history.json") {
            store->addHistory(entry("new"));
        } else if (name == "meetings.json") {
            store->deleteMeeting(QUuid::createUuid());
        } else {
            store->saveRecordings();
        }
        store->saveSettings();
        store->saveHistory();
    }
    QStringList kept;
    for (const QString& backup : fixture.backups()) {
        if (backup.startsWith(name + ".unreadable-"))
            kept.append(backup);
    }
    QCOMPARE(kept.size(), 1);
    QCOMPARE(fixture.read("backups/" + kept[0]), content);
    QJsonParseError error{};
    QJsonDocument::fromJson(fixture.read(name), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Once replaced, further saves keep nothing more aside.
    fixture.open(true)->saveSettings();
    QCOMPARE(fixture.backups().filter(".unreadable-").size(), 1);
}

void TestStore::ownSettingsAreNeverKeptAside()
{
    test::StoreFixture fixture;
    {
        auto store = fixture.open(true);
        Settings settings = store->settings();
        settings.vocabulary.append(VocabEntry{QUuid::createUuid(), "Vimsel", "vim sell", true});
        Routine routine;
        routine.weekdays = {7, 1, 4};
        settings.routines.append(routine);
        settings.builtInSkillState.insert("writing", false);
        settings.speechSpeed = 1.25;
        store->setSettings(settings);
        store->saveSettings();
    }
    for (int round = 0; round < 2; ++round)
        fixture.open(true)->saveSettings();
    QVERIFY(fixture.backups().filter(".unreadable-").isEmpty());
}

// Written by hand or by an older version: nothing is lost although the
// next save writes it differently.
void TestStore::wholeHandWrittenSettingsAreNeverKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("routine weekdays out of order")
        << QByteArray(R"({"routines": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Standup",
            "prompt": "notes", "mode": "answer", "minuteOfDay": 540, "weekdays": [6, 2], "useScreen": false,
            "enabled": true, "failures": 0}], "shortcutDefaultsVersion": 6})");
    QTest::newRow("connector without enabled or url")
        << QByteArray(R"({"connectors": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Files",
            "url": "", "command": "files-server"}], "shortcutDefaultsVersion": 6})");
    QTest::newRow("skill switches") << QByteArray(R"({"builtInSkillState": {"writing": false}, "shortcutDefaultsVersion": 6})");
}

void TestStore::wholeHandWrittenSettingsAreNeverKeptAside()
{
    QFETCH(QByteArray, content);
    test::StoreFixture fixture;
    fixture.write("settings.json", content);
    fixture.preferences.setBool("orbCursorDefault", true);
    fixture.preferences.setBool("arrowCursorDefault", true);
    {
        auto store = fixture.open(true);
        QCOMPARE(store->settings().routines.size() + store->settings().connectors.size()
                     + store->settings().builtInSkillState.size(),
                 1);
        Settings settings = store->settings();
        settings.playSounds = !settings.playSounds;
        store->setSettings(settings);
        store->saveSettings();
    }
    QVERIFY(fixture.backups().filter(".unreadable-").isEmpty());
}

void TestStore::settingsSavedAtOnceThenOnceAfterABurst()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    store->flush();
    QVERIFY(!QFileInfo::exists(fixture.file("settings.json")));

    // The first change (a pick in a menu) is on disk once the queue is
    // idle, with no delay.
    QElapsedTimer sinceChange;
    bool gapsShort = true;
    for (int i = 1; i <= 5; ++i) {
        if (i > 1) {
            QTest::qWait(100);
            gapsShort = gapsShort && sinceChange.elapsed() < Store::settingsSaveDelayMs;
        }
        Settings settings = store->settings();
        settings.videoRetentionDays = i;
        store->setSettings(settings);
        sinceChange.start();
        if (i == 1) {
            store->flush();
            QCOMPARE(fixture.readJson("settings.json").object()["videoRetentionDays"].toInt(), 1);
        }
    }
    const quint64 first = test::fileInode(fixture.file("settings.json"));
    store->flush();
    // Unless the machine stalled for 0.4 s between changes, the rest waits.
    if (gapsShort)
        QCOMPARE(test::fileInode(fixture.file("settings.json")), first);
    QVERIFY(store->isSaveScheduled());
    QTRY_VERIFY_WITH_TIMEOUT(!store->isSaveScheduled(), 10000);
    store->flush();
    QVERIFY(sinceChange.elapsed() >= Store::settingsSaveDelayMs);
    const quint64 written = test::fileInode(fixture.file("settings.json"));
    QVERIFY(written != first);
    QCOMPARE(fixture.readJson("settings.json").object()["videoRetentionDays"].toInt(), 5);
    QTest::qWait(600);
    store->flush();
    QCOMPARE(test::fileInode(fixture.file("settings.json")), written);
}

void TestStore::equalSettingsScheduleNothing()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    QSignalSpy changed(store.get(), &Store::settingsChanged);
    store->setSettings(store->settings());
    QCOMPARE(changed.size(), 1);
    QVERIFY(!store->isSaveScheduled());

    Settings settings = store->settings();
    settings.liveCaptions = false;
    store->setSettings(settings);
    QVERIFY(store->isSaveScheduled());
    store->setSettings(settings);
    QVERIFY(store->isSaveScheduled());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fixture.file("settings.json")), 10000);
    QCOMPARE(fixture.readJson("settings.json").object()["liveCaptions"], QJsonValue(false));
}

void TestStore::pendingSettingsWrittenOnClose()
{
    test::StoreFixture fixture;
    {
        auto store = fixture.open(true);
        Settings settings = store->settings();
        settings.obsidianFolder = "Calls";
        store->setSettings(settings);
        // Within the delay: written when the store closes.
        settings.obsidianFolder = "Calls and talks";
        store->setSettings(settings);
    }
    QCOMPARE(fixture.readJson("settings.json").object()["obsidianFolder"], QJsonValue("Calls and talks"));
}

void TestStore::settingsFilePrettyAndSorted()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    store->saveSettings();
    store->flush();
    const QByteArray bytes = fixture.read("settings.json");
    QCOMPARE(bytes, QJsonDocument(store->settings().toJson()).toJson(QJsonDocument::Indented));
    QVERIFY(bytes.startsWith("{\n    \"agentCancelWindow\""));
    const QStringList keys = fixture.readJson("settings.json").object().keys();
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(keys, sorted);
    store->saveHistory();
    store->flush();
    QCOMPARE(fixture.read("history.json"), QByteArray("[]"));
}

void TestStore::lastListSaveWins()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    const HistoryEntry first = entry("first");
    const HistoryEntry second = entry("second");
    store->setHistory({first});
    store->saveHistory();
    store->setHistory({second, first});
    store->saveHistory();
    store->setHistory({});
    store->flush();
    QCOMPARE(fixture.readJson("history.json").array().size(), 2);
    QCOMPARE(fixture.readJson("history.json").array()[0].toObject()["text"], QJsonValue("second"));
}

void TestStore::addHistory()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    Settings settings = store->settings();
    settings.keepHistory = false;
    store->setSettings(settings);
    QSignalSpy changed(store.get(), &Store::historyChanged);
    store->addHistory(entry("not kept"));
    store->flush();
    QVERIFY(store->history().isEmpty());
    QCOMPARE(changed.size(), 0);
    QVERIFY(!QFileInfo::exists(fixture.file("history.json")));

    settings.keepHistory = true;
    store->setSettings(settings);
    QList<HistoryEntry> full;
    for (int i = 0; i < Store::historyLimit; ++i)
        full.append(entry(QString::number(i)));
    store->setHistory(full);
    const HistoryEntry newest = entry("newest");
    // A view hears of the entry only once history.json holds it.
    QJsonArray saved;
    connect(store.get(), &Store::historyChanged, this,
            [&] { saved = fixture.readJson("history.json").array(); });
    store->addHistory(newest);
    QCOMPARE(store->history().size(), Store::historyLimit);
    QCOMPARE(store->history().first(), newest);
    QCOMPARE(store->history().last(), full[Store::historyLimit - 2]);
    QVERIFY(changed.wait(10000));
    QCOMPARE(saved.size(), Store::historyLimit);
    QCOMPARE(saved.first().toObject()["text"], QJsonValue("newest"));
}

void TestStore::deleteHistory()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    const QList<HistoryEntry> entries{entry("a"), entry("b"), entry("c")};
    store->setHistory(entries);
    store->deleteHistory({entries[1].id, QUuid::createUuid()});
    QCOMPARE(store->history(), (QList<HistoryEntry>{entries[0], entries[2]}));
    store->flush();
    QCOMPARE(fixture.readJson("history.json").array().size(), 2);
    // No match still saves.
    QFile::remove(fixture.file("history.json"));
    store->deleteHistory({QUuid::createUuid()});
    store->flush();
    QCOMPARE(fixture.readJson("history.json").array().size(), 2);
}

void TestStore::learnWord_data()
{
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("added");

    QTest::newRow("empty vocabulary") << QStringList{} << "Vimsel" << true;
    QTest::newRow("other letter case") << QStringList{"Kubernetes"} << "kUBERNETES" << false;
    QTest::newRow("new word") << QStringList{"Kubernetes"} << "Grafana" << true;
}

void TestStore::learnWord()
{
    QFETCH(QStringList, known);
    QFETCH(QString, word);
    QFETCH(bool, added);
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    Settings settings = store->settings();
    for (const QString& term : known) {
        VocabEntry vocab;
        vocab.term = term;
        vocab.soundsLike = "something";
        settings.vocabulary.append(vocab);
    }
    store->setSettings(settings);
    store->saveSettings();
    store->flush();
    QTRY_VERIFY_WITH_TIMEOUT(!store->isSaveScheduled(), 10000);

    store->learnWord(word, "vim cell");
    const QList<VocabEntry>& vocabulary = store->settings().vocabulary;
    QCOMPARE(vocabulary.size(), known.size() + (added ? 1 : 0));
    QCOMPARE(store->isSaveScheduled(), added);
    if (added) {
        QCOMPARE(vocabulary.last().term, word);
        QCOMPARE(vocabulary.last().soundsLike, QString("vim cell"));
        QVERIFY(vocabulary.last().autoLearned);
    }
}

void TestStore::appStyle_data()
{
    QTest::addColumn<QString>("bundleID"); // "-" for none
    QTest::addColumn<WritingStyle>("expected");

    QTest::newRow("no bundle id") << "-" << WritingStyle::veryCasual;
    QTest::newRow("no rule") << "org.example.none" << WritingStyle::veryCasual;
    QTest::newRow("rule") << "com.apple.mail" << WritingStyle::formal;
    QTest::newRow("first of two") << "org.example.twice" << WritingStyle::casual;
    QTest::newRow("letter case differs") << "COM.APPLE.MAIL" << WritingStyle::veryCasual;
}

void TestStore::appStyle()
{
    QFETCH(QString, bundleID);
    QFETCH(WritingStyle, expected);
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    Settings settings = store->settings();
    settings.defaultStyle = WritingStyle::veryCasual;
    AppStyleRule first{QUuid::createUuid(), "org.example.twice", "Twice", WritingStyle::casual};
    AppStyleRule second{QUuid::createUuid(), "org.example.twice", "Twice", WritingStyle::formal};
    settings.appStyles.append(first);
    settings.appStyles.append(second);
    store->setSettings(settings);
    const std::optional<QString> id = bundleID == "-" ? std::nullopt : std::optional<QString>(bundleID);
    QCOMPARE(store->appStyle(id), expected);
}

void TestStore::meetings()
{
    test::StoreFixture fixture;
    const Meeting kept = meeting("Kept");
    const Meeting doomed = meeting("Doomed");
    fixture.write("meetings.json", listJson({kept.toJson(), doomed.toJson()}));
    auto store = fixture.open(true);
    store->flush();
    const quint64 loaded = test::fileInode(fixture.file("meetings.json"));

    // An unknown meeting changes nothing and saves nothing.
    store->updateMeeting(meeting("Stranger"));
    store->flush();
    QCOMPARE(test::fileInode(fixture.file("meetings.json")), loaded);

    Meeting renamed = kept;
    renamed.title = "Renamed";
    store->updateMeeting(renamed);
    store->flush();
    QCOMPARE(fixture.readJson("meetings.json").array()[0].toObject()["title"], QJsonValue("Renamed"));

    Recording ofDoomed = recording("d.mp4", QDateTime::currentDateTimeUtc(), fixture.dataPath);
    ofDoomed.meetingID = doomed.id;
    store->setRecordings({ofDoomed});
    const int backupsBefore = fixture.backups().size();
    store->deleteMeeting(doomed.id);
    store->flush();
    QCOMPARE(store->meetings(), QList<Meeting>{renamed});
    QCOMPARE(store->recordings().size(), 1);
    QCOMPARE(fixture.readJson("meetings.json").array().size(), 1);
    const QRegularExpression beforeDelete("^meetings-.*-before-delete\\.json$",
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList deleted = fixture.backups().filter(beforeDelete);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(fixture.read("backups/" + deleted[0])).array().size(), 2);
    QVERIFY(fixture.backups().size() > backupsBefore);

    // Deleting an unknown id still saves.
    QFile::remove(fixture.file("meetings.json"));
    store->deleteMeeting(QUuid::createUuid());
    store->flush();
    QCOMPARE(fixture.readJson("meetings.json").array().size(), 1);
}

void TestStore::deleteRecording()
{
    test::StoreFixture fixture;
    const QString videos = recordingsFolder(fixture);
    Recording present = recording("present.mp4", QDateTime::currentDateTimeUtc(), videos);
    Recording missing = recording("missing.mp4", QDateTime::currentDateTimeUtc(), videos);
    fixture.folder.writeFile("videos/present.mp4", "video");
    fixture.folder.writeFile("videos/notes.txt", "stays");
    auto store = fixture.open(true);
    store->setRecordings({present, missing});
    fixture.write("thumbnails/" + json::uuidText(present.id) + ".jpg", "jpeg");

    store->deleteRecording(present.id);
    QCOMPARE(fixture.trash.moved, QStringList{videos + "/present.mp4"});
    QVERIFY(!QFileInfo::exists(fixture.file("thumbnails/" + json::uuidText(present.id) + ".jpg")));
    QVERIFY(QFileInfo::exists(videos + "/notes.txt"));

    // A file that is not there is not asked for.
    store->deleteRecording(missing.id);
    QCOMPARE(fixture.trash.requested.size(), 1);
    QVERIFY(store->recordings().isEmpty());
    store->flush();
    QCOMPARE(fixture.read("recordings.json"), QByteArray("[]"));
    // The second deletion backed up the list the first one had saved.
    const QStringList backups = fixture.backups();
    QVERIFY(std::any_of(backups.cbegin(), backups.cend(), [](const QString& name) {
        return name.startsWith("recordings-") && name.endsWith("-before-delete.json");
    }));

    // An unknown id does nothing at all.
    const quint64 saved = test::fileInode(fixture.file("recordings.json"));
    store->deleteRecording(QUuid::createUuid());
    store->flush();
    QCOMPARE(test::fileInode(fixture.file("recordings.json")), saved);
    QCOMPARE(fixture.trash.requested.size(), 1);
}

void TestStore::recordsOutsideTheLibraryKeepTheirFiles()
{
    test::StoreFixture fixture;
    recordingsFolder(fixture);
    fixture.folder.writeFile("elsewhere/a.mp4", QByteArray(1000, 'a'));
    Recording outside = recording("a.mp4", QDateTime::currentDateTimeUtc().addDays(-40), fixture.folder.file("elsewhere"));
    auto store = fixture.open(true);
    store->setRecordings({outside});
    QCOMPARE(store->videoBytes(), qint64(0));
    store->removeVideo(outside.id);
    Settings settings = store->settings();
    settings.videoRetentionDays = 30;
    store->setSettings(settings);
    store->applyVideoRetention();
    QVERIFY(!store->recordings().constFirst().isVideoRemoved());
    store->deleteRecording(outside.id);
    QVERIFY(store->recordings().isEmpty());
    QVERIFY(fixture.trash.requested.isEmpty());
    QCOMPARE(fixture.folder.readFile("elsewhere/a.mp4").size(), 1000);
}

void TestStore::removeVideoOnce()
{
    test::StoreFixture fixture;
    const QString videos = recordingsFolder(fixture);
    fixture.folder.writeFile("videos/a.mp4", "video");
    const Recording recorded = recording("a.mp4", QDateTime::currentDateTimeUtc(), videos);
    auto store = fixture.open(true);
    store->setRecordings({recorded});

    store->removeVideo(recorded.id);
    store->flush();
    const quint64 saved = test::fileInode(fixture.file("recordings.json"));
    QVERIFY(saved != 0);
    QVERIFY(store->recordings()[0].isVideoRemoved());
    QCOMPARE(fixture.readJson("recordings.json").array()[0].toObject()["videoRemoved"], QJsonValue(true));

    store->removeVideo(recorded.id);
    store->removeVideo(QUuid::createUuid());
    store->flush();
    QCOMPARE(fixture.trash.requested.size(), 1);
    QCOMPARE(test::fileInode(fixture.file("recordings.json")), saved);
}

void TestStore::removeVideoKeptWhileFileStays()
{
    test::StoreFixture fixture;
    const QString videos = recordingsFolder(fixture);
    fixture.folder.writeFile("videos/a.mp4", QByteArray(1000, 'a'));
    const Recording recorded = recording("a.mp4", QDateTime::currentDateTimeUtc().addDays(-40), videos);
    auto store = fixture.open(true);
    Settings settings = store->settings();
    settings.videoRetentionDays = 30;
    store->setSettings(settings);
    store->setRecordings({recorded});
    fixture.trash.failing = true;

    store->removeVideo(recorded.id);
    store->applyVideoRetention();
    QVERIFY(!store->recordings()[0].isVideoRemoved());
    QCOMPARE(store->videoBytes(), qint64(1000));
    QCOMPARE(fixture.trash.requested.size(), 2);

    // Once the move works the video is marked.
    fixture.trash.failing = false;
    store->applyVideoRetention();
    QVERIFY(store->recordings()[0].isVideoRemoved());
    QVERIFY(!QFileInfo::exists(videos + "/a.mp4"));
}

void TestStore::videoRetention_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QList<int>>("ages"); // days before now
    QTest::addColumn<QList<bool>>("removed");

    QTest::newRow("30 days") << qint64(30) << QList<int>{31, 29, 400} << QList<bool>{true, false, true};
    QTest::newRow("kept forever") << qint64(0) << QList<int>{31, 4000} << QList<bool>{false, false};
    QTest::newRow("negative") << qint64(-5) << QList<int>{31} << QList<bool>{false};
    QTest::newRow("beyond any date") << qint64(9'000'000'000'000'000LL) << QList<int>{36500} << QList<bool>{false};
}

void TestStore::videoRetention()
{
    QFETCH(qint64, days);
    QFETCH(QList<int>, ages);
    QFETCH(QList<bool>, removed);
    test::StoreFixture fixture;
    const QString videos = recordingsFolder(fixture);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Recording> recordings;
    for (int age : ages) {
        const QString name = QString::number(age) + ".mp4";
        fixture.folder.writeFile("videos/" + name, "video");
        recordings.append(recording(name, now.addSecs(-qint64(age) * 86400), videos));
    }
    auto store = fixture.open(true);
    Settings settings = store->settings();
    settings.videoRetentionDays = days;
    store->setSettings(settings);
    store->setRecordings(recordings);

    store->applyVideoRetention(now);
    for (int i = 0; i < ages.size(); ++i) {
        QCOMPARE(store->recordings()[i].isVideoRemoved(), removed[i]);
        QCOMPARE(QFileInfo::exists(videos + "/" + recordings[i].fileName), !removed[i]);
    }
}

void TestStore::videoBytes()
{
    test::StoreFixture fixture;
    auto store = fixture.open(true);
    QCOMPARE(store->videoBytes(), qint64(0));

    const QString videos = recordingsFolder(fixture);
    fixture.folder.writeFile("videos/a.mp4", QByteArray(1000, 'a'));
    fixture.folder.writeFile("videos/b.mp4", QByteArray(234, 'b'));
    Recording removedOne = recording("b.mp4", QDateTime::currentDateTimeUtc(), videos);
    removedOne.videoRemoved = true;
    store->setRecordings({recording("a.mp4", QDateTime::currentDateTimeUtc(), videos), removedOne,
                          recording("gone.mp4", QDateTime::currentDateTimeUtc(), videos)});
    QCOMPARE(store->videoBytes(), qint64(1000));
    store->removeVideo(store->recordings()[0].id);
    QCOMPARE(store->videoBytes(), qint64(0));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
