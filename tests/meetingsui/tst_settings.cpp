/*
 * Drives the meeting settings model against a real store and real preferences in a temporary
 * folder, with the cloud and the trash replaced by fakes. init() builds these for each test, but
 * the model is made only by open(), so a test can first set up the meetings, the calendar answer
 * or the unavailable calendars. The callbacks given to the model count into or read the test's own
 * members, which is how a test sees what the model asked for. cleanup() drops the model before the
 * store it refers to.
 */
#include "FakeCloud.h"
#include "FakeFileTrash.h"
#include "kit/CopyOf.h"
#include "meetingsui/MeetingSettingsModel.h"
#include "panels/PlayfulCharacters.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vimsel;

// The meeting settings page over a real store: every control writes the
// settings, a refused calendar turns its toggle back off.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The folder comes first because the paths below lie in it, and the store comes after the
        // preferences and the trash that it is handed.
        m_folder = std::make_unique<QTemporaryDir>();
        m_trash = std::make_unique<test::FakeFileTrash>(m_folder->path());
        m_preferences = std::make_unique<Preferences>(m_folder->filePath(QStringLiteral("preferences.conf")));
        m_store = std::make_unique<Store>(m_folder->filePath(QStringLiteral("data")),
                                          Store::Services{*m_preferences, *m_trash});
        m_cloud = std::make_unique<test::FakeCloud>();
        // One test object serves all tests, so the counters and the answer have to start over each
        // time.
        m_granted = false;
        m_asked = 0;
        m_accountShown = 0;
    }

    void cleanup()
    {
        m_model.reset();
        m_store.reset();
    }

    void bindings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("offer on calls") << "autoDetectMeetings" << QVariant(false);
        QTest::newRow("video") << "meetingVideo" << QVariant(true);
        QTest::newRow("vault") << "obsidianVaultPath" << QVariant(QStringLiteral("~/Notes"));
        QTest::newRow("notice") << "recordingNoticeText" << QVariant(QStringLiteral("Recording now."));
        QTest::newRow("retention") << "videoRetentionDays" << QVariant(30);
    }

    void bindings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        MeetingSettingsModel& model = open();
        QSignalSpy changed(&model, &MeetingSettingsModel::valuesChanged);
        model.set(key, value);
        QCOMPARE(model.values().value(key), value);
        // How often the signal comes is left open here; it just has to come.
        QVERIFY(changed.count() >= 1);
        // The change is saved later, not inside set(), so a planned save is what can be checked at
        // this point.
        QVERIFY(m_store->isSaveScheduled());
        // Not a setting: nothing is written.
        model.set(QStringLiteral("currentTab"), true);
        QVERIFY(!model.values().contains(QStringLiteral("currentTab")));
    }

    void playfulPreference()
    {
        MeetingSettingsModel& model = open();
        // On by default: the preferences file is new and empty.
        QCOMPARE(model.values().value(QStringLiteral("playfulCharacters")), QVariant(true));
        QSignalSpy changed(&model, &MeetingSettingsModel::valuesChanged);
        model.set(QStringLiteral("playfulCharacters"), false);
        // Read back from the preferences and not through the model, which shows that the value was
        // really written there.
        QVERIFY(!playfulCharactersEnabled(*m_preferences));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.values().value(QStringLiteral("playfulCharacters")), QVariant(false));
    }

    void calendar_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("refused") << false;
        QTest::newRow("granted") << true;
    }

    void calendar()
    {
        QFETCH(bool, granted);
        m_granted = granted;
        MeetingSettingsModel& model = open();
        model.set(QStringLiteral("useCalendar"), true);
        // The toggle goes on at once, before the calendar has answered, and a refusal takes it
        // back below.
        QCOMPARE(m_store->settings().useCalendar, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, 20000);
        // Refused, the setting falls back to off; granted, it stays on.
        QTRY_COMPARE_WITH_TIMEOUT(m_store->settings().useCalendar, granted, 20000);
        // Switching it off asks nothing.
        model.set(QStringLiteral("useCalendar"), false);
        QCOMPARE(m_asked, 1);
    }

    void anUnavailableCalendarIsNamed()
    {
        // The name ends in a direction override, which the note must drop before it puts the name
        // between isolates.
        m_unavailable = {QStringLiteral("Work\u202E")};
        MeetingSettingsModel& model = open();
        QCOMPARE(model.calendarNote(),
                 QStringLiteral("The calendar \u2068Work\u2069 is unavailable: it did not answer in time. Vimsel "
                                "asks it again later."));
        // Read again each time the page is shown.
        m_unavailable << QStringLiteral("Home");
        // Refreshing the summary also reads the calendars again, and with two of them the whole
        // sentence turns plural.
        model.refreshStorageSummary();
        QCOMPARE(model.calendarNote(), QStringLiteral("The calendars \u2068Work\u2069 and \u2068Home\u2069 are "
                                                      "unavailable: they did not answer in time. Vimsel asks them "
                                                      "again later."));
        m_unavailable.clear();
        model.refreshStorageSummary();
        QCOMPARE(model.calendarNote(), QString());
    }

    void vaultAndAccount()
    {
        MeetingSettingsModel& model = open();
        // The export is still off here, so the missing folder is no concern yet.
        QCOMPARE(model.vaultWarning(), QString());
        model.set(QStringLiteral("obsidianVaultPath"), QStringLiteral("~/Notes"));
        model.set(QStringLiteral("obsidianExport"), true);
        // Without the vault export there is no vault to find.
        QCOMPARE(model.vaultWarning(),
                 QStringLiteral("No folder at ~/Notes, so no notes are written. Choose your vault folder."));
        QVERIFY(!model.signedIn());
        model.signIn();
        QCOMPARE(m_accountShown, 1);
        // The model asks the cloud each time, so a token that turns up later counts without a new
        // model or a signal.
        m_cloud->token = QStringLiteral("tok");
        QVERIFY(model.signedIn());
    }

    void lastNote()
    {
        Meeting older;
        older.id = QUuid::createUuid();
        older.date = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
        older.notePath = QStringLiteral("/vault/Meetings/2026-12-01 Older.md");
        // A copy, so that the two differ just in id, date and note path.
        Meeting newer = older;
        newer.id = QUuid::createUuid();
        newer.date = older.date.addDays(3);
        // The later meeting wrote no note, so it has to be passed over in favour of the older one,
        // and its note is shown by file name without the folder.
        newer.notePath.reset();
        m_store->setMeetings({older, newer});
        QCOMPARE(open().lastNote(), QStringLiteral("2026-12-01 Older.md"));
    }

    void storageSummary()
    {
        const QString videos = m_folder->filePath(QStringLiteral("videos"));
        QDir().mkpath(videos);
        m_preferences->setString(QString::fromLatin1(Recording::recordingsFolderKey), videos);
        const QString none = MeetingSettingsModel::storageSummary(*m_store, *m_preferences);
        // The free space differs from machine to machine, so the text is checked at its two ends
        // only.
        QVERIFY2(none.startsWith(QStringLiteral("No videos yet · ")) && none.endsWith(QStringLiteral(" free on this computer")),
                 qPrintable(none));
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.fileName = QStringLiteral("call.mp4");
        QFile video(QDir(videos).filePath(recording.fileName));
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.write(QByteArray(1'500'000, 'v'));
        // Closing writes out what is still buffered; before that the size on disk could be too
        // small.
        video.close();
        m_store->setRecordings({recording});
        // 1,500,000 bytes show as a plain "1 MB", with no decimals.
        QVERIFY(MeetingSettingsModel::storageSummary(*m_store, *m_preferences).startsWith(QStringLiteral("Videos use 1 MB · ")));
    }

private:
    // Makes a new model over the same store and drops the one before it. The reference holds until
    // the next call or cleanup().
    MeetingSettingsModel& open()
    {
        m_model = std::make_unique<MeetingSettingsModel>(MeetingSettingsModel::Services{
            *m_store, *m_preferences, [this] { ++m_accountShown; }, *m_cloud, nullptr,
            [this]() -> QCoro::Task<bool> {
                // Counted before the wait, so a test can see that the question was asked while the
                // answer is still out.
                ++m_asked;
                QTimer wait;
                // The short wait makes the task really suspend. Otherwise the answer could arrive
                // inside set(), and calendar() would never see the toggle on before a refusal.
                wait.start(10);
                co_await wait;
                co_return copyOf(m_granted);
            },
            [] { return true; }, [] {}, [] { return false; }, {}, {}, [this] { return m_unavailable; }});
        return *m_model;
    }

    // Members are destroyed in reverse order, so the folder outlives the store and the preferences
    // that keep their files in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::FakeFileTrash> m_trash;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<test::FakeCloud> m_cloud;
    std::unique_ptr<MeetingSettingsModel> m_model;
    bool m_granted = false;
    int m_asked = 0;
    QStringList m_unavailable;
    int m_accountShown = 0;
};

// Timers and coroutines need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
