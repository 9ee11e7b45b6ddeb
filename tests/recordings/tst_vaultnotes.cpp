#include "LogTail.h"
#include "StoreFixture.h"

#include "recordings/VaultNotes.h"
#include "store/JsonCoding.h"

#include <QDirIterator>
#include <QTest>
#include <QTimeZone>

using namespace vimsel;

namespace {

const QDateTime firstOfMarch(QDate(2025, 3, 1), QTime(10, 30), QTimeZone::systemTimeZone());

Meeting meeting(const QString& title)
{
    Meeting made;
    made.id = QUuid::createUuid();
    made.date = firstOfMarch;
    made.title = title;
    made.duration = 600;
    made.segments = {{"You", 1, 2, "Hello"}};
    return made;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The notes under a folder, as paths below it.
QStringList notesIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.md"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

struct Vault {
    test::StoreFixture fixture;
    std::unique_ptr<Store> store = fixture.open();
    QString path = fixture.folder.file("vault");
    QStringList calls;
    std::optional<QString> chosen;
    bool handled = false;
    VaultNotes notes{*store, fixture.preferences,
                     {[this](const QString& scheme) {
                          calls.append("scheme " + scheme);
                          return handled;
                      },
                      [this](const QUrl& url) { calls.append("url " + url.toString(QUrl::FullyEncoded)); },
                      [this](const QString& folder, const QString& name) { calls.append("file " + folder + " " + name); },
                      [this](const QString& startIn) {
                          calls.append("choose " + startIn);
                          return chosen;
                      }}};

    Vault()
    {
        QDir().mkpath(path);
        Settings settings = store->settings();
        settings.obsidianExport = true;
        settings.obsidianVaultPath = path;
        store->setSettings(settings);
    }

    Meeting stored(const QUuid& id) const { return *store->meeting(id); }
};

} // namespace

class TestVaultNotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_log.path())); }

    // A note follows its meeting's new title; the old file goes.
    void meetingNoteFollowsItsTitle()
    {
        Vault vault;
        Meeting plan = meeting("Q3 plan: review/next steps");
        plan.app = "Zoom";
        vault.store->setMeetings({plan});
        vault.notes.exportMeetingToObsidian(plan.id);
        QCOMPARE(notesIn(vault.path), QStringList{"Meetings/2025-03-01 Q3 plan  review next steps.md"});
        QCOMPARE(vault.stored(plan.id).notePath, vault.path + "/Meetings/2025-03-01 Q3 plan  review next steps.md");
        const QString text = QString::fromUtf8(contents(*vault.stored(plan.id).notePath));
        QVERIFY(text.contains("\n# Q3 plan: review/next steps\n"));
        QVERIFY(text.contains("app: Zoom\n"));

        vault.store->changeMeeting(plan.id, [](Meeting& m) { m.title = "Renamed"; });
        vault.notes.exportMeetingToObsidian(plan.id);
        QCOMPARE(notesIn(vault.path), QStringList{"Meetings/2025-03-01 Renamed.md"});
        QCOMPARE(vault.stored(plan.id).notePath, vault.path + "/Meetings/2025-03-01 Renamed.md");
    }

    // A long title in three-byte letters fits the file system: the renamed
    // note is written, then the old one goes.
    void longTitleStillGetsItsNote()
    {
        Vault vault;
        Meeting plan = meeting("Plan");
        vault.store->setMeetings({plan});
        vault.notes.exportMeetingToObsidian(plan.id);
        QCOMPARE(notesIn(vault.path), QStringList{"Meetings/2025-03-01 Plan.md"});
        const QString title = QString(85, QChar(0x4F1A));
        vault.store->changeMeeting(plan.id, [&title](Meeting& m) { m.title = title; });
        vault.notes.exportMeetingToObsidian(plan.id);
        const QStringList notes = notesIn(vault.path);
        QCOMPARE(notes.size(), 1);
        QVERIFY(QFileInfo(notes.first()).fileName().toUtf8().size() <= 255 - 7);
        QCOMPARE(vault.stored(plan.id).notePath, vault.path + "/" + notes.first());
        QVERIFY(QString::fromUtf8(contents(*vault.stored(plan.id).notePath)).contains("\n# " + title + "\n"));
    }

    // A note that cannot be written leaves the old note, and the path to it.
    void aFailedWriteKeepsTheOldNote()
    {
        Vault vault;
        Meeting plan = meeting("Standup");
        vault.store->setMeetings({plan});
        vault.notes.exportMeetingToObsidian(plan.id);
        const QString old = vault.path + "/Meetings/2025-03-01 Standup.md";
        QCOMPARE(vault.stored(plan.id).notePath, old);
        // A folder where the renamed note would go.
        QVERIFY(QDir().mkpath(vault.path + "/Meetings/2025-03-01 Renamed.md"));
        vault.store->changeMeeting(plan.id, [](Meeting& m) { m.title = "Renamed"; });
        test::LogTail log;
        QCOMPARE(vault.notes.exportMeetingToObsidian(plan.id), QStringLiteral("Is a directory"));
        QVERIFY(QFileInfo(old).isFile());
        QVERIFY(contents(old).contains("# Standup"));
        QCOMPARE(vault.stored(plan.id).notePath, old);
        QVERIFY(log.lines().join('\n').contains("obsidian export failed"));
    }

    // A stored path outside the notes folder, or not a note file, is never
    // deleted.
    void oldPathOutsideTheVaultStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("outside the vault") << "outside.md";
        QTest::newRow("in the vault but not a note") << "vault/Meetings/keep.txt";
        QTest::newRow("a link into the notes folder") << "vault/Meetings/link.md";
    }

    void oldPathOutsideTheVaultStays()
    {
        QFETCH(QString, name);
        Vault vault;
        const QString victim = vault.fixture.folder.file(name);
        QDir().mkpath(QFileInfo(victim).path());
        const QString target = vault.fixture.folder.file("precious.md");
        vault.fixture.folder.writeFile("precious.md", "mine");
        if (name.contains("link"))
            QVERIFY(QFile::link(target, victim));
        else
            vault.fixture.folder.writeFile(name, "mine");
        Meeting standup = meeting("Standup");
        standup.notePath = victim;
        vault.store->setMeetings({standup});
        vault.notes.exportMeetingToObsidian(standup.id);
        QVERIFY(QFileInfo(victim).exists() || QFileInfo(victim).isSymLink());
        QCOMPARE(contents(target), QByteArray("mine"));
        QCOMPARE(vault.stored(standup.id).notePath, vault.path + "/Meetings/2025-03-01 Standup.md");
    }

    void twoStandupsKeepTwoNotes()
    {
        Vault vault;
        const Meeting first = meeting("Standup");
        Meeting second = meeting("Standup");
        second.id = QUuid("3F2A0000-0000-0000-0000-000000000001");
        vault.store->setMeetings({first, second});
        vault.notes.exportMeetingToObsidian(first.id);
        vault.notes.exportMeetingToObsidian(second.id);
        vault.notes.exportMeetingToObsidian(first.id);
        QCOMPARE(notesIn(vault.path), (QStringList{"Meetings/2025-03-01 Standup (3F2A).md", "Meetings/2025-03-01 Standup.md"}));
        QVERIFY(QString::fromUtf8(contents(*vault.stored(second.id).notePath))
                    .contains(json::uuidText(second.id)));
    }

    void recordingNotes()
    {
        Vault vault;
        const Meeting call = meeting("Call");
        Recording screen;
        screen.id = QUuid::createUuid();
        screen.title = "Demo";
        screen.date = firstOfMarch;
        screen.fileName = "demo.mp4";
        screen.folderPath = "/videos";
        Recording::rememberPastFolder(vault.fixture.preferences, "/videos");
        Recording ofCall = screen;
        ofCall.id = QUuid::createUuid();
        ofCall.meetingID = call.id;
        ofCall.fileName = "call.mp4";
        vault.store->setMeetings({call});
        vault.store->setRecordings({screen, ofCall});

        // Without notes, a recording gets no note; a meeting's recording
        // writes the meeting's note, naming its video.
        vault.notes.exportRecordingToObsidian(screen.id);
        QVERIFY(notesIn(vault.path).isEmpty());
        vault.notes.exportRecordingToObsidian(ofCall.id);
        QCOMPARE(notesIn(vault.path), QStringList{"Meetings/2025-03-01 Call.md"});
        QVERIFY(contents(*vault.stored(call.id).notePath).contains("video: \"/videos/call.mp4\"\n"));

        vault.store->changeRecording(screen.id, [](Recording& r) { r.summary = "Notes."; });
        vault.notes.exportRecordingToObsidian(screen.id);
        QCOMPARE(vault.store->recording(screen.id)->notePath, vault.path + "/Meetings/Recordings/2025-03-01 Demo.md");
    }

    void missingVaultOrExportOff()
    {
        Vault vault;
        const Meeting standup = meeting("Standup");
        vault.store->setMeetings({standup});
        Settings settings = vault.store->settings();
        settings.obsidianExport = false;
        vault.store->setSettings(settings);
        QCOMPARE(vault.notes.exportMeetingToObsidian(standup.id), std::nullopt);
        QVERIFY(!QFileInfo::exists(vault.path + "/Meetings"));

        settings.obsidianExport = true;
        settings.obsidianVaultPath = vault.path + "/gone";
        vault.store->setSettings(settings);
        test::LogTail log;
        QCOMPARE(vault.notes.exportMeetingToObsidian(standup.id),
                 "the vault folder \u2068" + vault.path + "/gone\u2069 wasn't found");
        QCOMPARE(log.lines(), QStringList{"obsidian vault not found at " + vault.path + "/gone"});
        QVERIFY(!vault.stored(standup.id).notePath);
        QVERIFY(!vault.notes.obsidianVaultExists());
    }

    void chooseLocateAndOpen()
    {
        Vault vault;
        QVERIFY(vault.notes.obsidianVaultExists());
        vault.chosen = QDir::homePath() + "/Notes/Work";
        vault.notes.chooseObsidianVault();
        QCOMPARE(vault.calls, QStringList{"choose " + vault.path});
        QCOMPARE(vault.store->settings().obsidianVaultPath, QStringLiteral("~/Notes/Work"));
        QCOMPARE(vault.notes.vaultPath(), QDir::homePath() + "/Notes/Work");
        vault.chosen.reset();
        vault.notes.chooseObsidianVault();
        QCOMPARE(vault.store->settings().obsidianVaultPath, QStringLiteral("~/Notes/Work"));

        const QString note = QDir::homePath() + "/Notes/Work/Meetings/2025-03-01 Standup.md";
        QCOMPARE(vault.notes.obsidianNoteLocation(note), QStringLiteral("Meetings \u203a 2025-03-01 Standup.md"));
        QCOMPARE(vault.notes.obsidianNoteLocation("/elsewhere/a/b/c.md"), QStringLiteral("b \u203a c.md"));

        vault.calls.clear();
        vault.notes.openObsidianNote("/v/Meetings/a b&c.md");
        vault.handled = true;
        vault.notes.openObsidianNote("/v/Meetings/a b&c.md");
        QCOMPARE(vault.calls, (QStringList{"scheme obsidian", "file /v/Meetings a b&c.md", "scheme obsidian",
                                           "url obsidian://open?path=%2Fv%2FMeetings%2Fa%20b%26c.md"}));
    }

private:
    QTemporaryDir m_log;
};

QTEST_GUILESS_MAIN(TestVaultNotes)
#include "tst_vaultnotes.moc"
