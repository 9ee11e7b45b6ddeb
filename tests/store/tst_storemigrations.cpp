/*
 * Checks what opening a store makes of data written by an earlier state of the app. Each test
 * writes settings.json or recordings.json and, where needed, preferences into a fresh fixture, and
 * only then opens the store, because the migration steps run during opening. The results are read
 * from the settings in memory, from the preferences and in some tests from the file on disk.
 * Several tests then close the store and open another one on the same folder, to show that a step
 * does not run twice or override a later choice.
 */
#include "StoreFixture.h"
#include "store/JsonCoding.h"

#include <QTest>

using namespace vimsel;

namespace {

// A fixed id for the stored talk shortcut on key 49, so that defaultShortcuts() can tell a
// shortcut that was moved to a new trigger from one that was newly made. It is in upper case
// because shortcut() writes ids that way and the test compares the text exactly.
const QString talkId = "0F2B8C7E-2D7A-4C77-9E1A-7B3E64F0C001";

// "action/kind/code/modifiers"
QJsonObject shortcut(const QString& text, const QString& id = QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The text must have all four parts, since they are read by index without a check.
    // "talk/key/49/786432" gives action "talk", kind "key", code 49 and modifiers 786432.
    const QStringList parts = text.split('/');
    return QJsonObject{{"id", id.toUpper()},
                       {"action", parts[0]},
                       {"trigger", QJsonObject{{"kind", parts[1]},
                                               {"code", parts[2].toLongLong()},
                                               {"modifiers", parts[3].toLongLong()}}}};
}

// Turns shortcuts back into the notation that shortcut() reads, but leaves out the ids. Newly
// added defaults can therefore be compared with fixed texts, and since the order is kept, a
// comparison also checks the position of each shortcut.
QStringList describe(const QList<Shortcut>& shortcuts)
{
    QStringList out;
    for (const Shortcut& item : shortcuts) {
        out.append(rawValue(item.action) + '/' + rawValue(item.trigger.kind) + '/' + QString::number(item.trigger.code)
                   + '/' + QString::number(item.trigger.modifiers));
    }
    return out;
}

// The shortcuts that the migration is expected to add, in the order they take when nothing was
// stored.
const QString talkChord = "talk/chord/0/786432";
const QString typeTap = "typePrompt/doubleTap/59/0";
const QString talkTap = "handsFreeTalk/tripleTap/59/0";

} // namespace

// Each slot with the suffix _data fills the table for the slot of the same name, which Qt Test
// then runs once per row. The class has no fields and every run builds its own fixture, so rows
// cannot affect each other.
class TestStoreMigrations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultShortcuts_data();
    void defaultShortcuts();
    void cursorAndInk_data();
    void cursorAndInk();
    void accountAddress_data();
    void accountAddress();
    void engines_data();
    void engines();
    void pastRecordingsFoldersAreSeededOnce_data();
    void pastRecordingsFoldersAreSeededOnce();
};

void TestStoreMigrations::defaultShortcuts_data()
{
    // The column holds a QJsonValue and not a number so that a row can also say that the key is
    // missing.
    QTest::addColumn<QJsonValue>("version"); // undefined: key left out
    QTest::addColumn<QString>("triggerKey");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    // Undefined has to be asked for: a default-constructed QJsonValue is null, which would pass
    // the isUndefined() test below as a present value and be written to the file.
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("no version, no shortcuts") << none << "fnControl" << QStringList{}
                                              << QStringList{talkChord, typeTap, talkTap};
    // The stored shortcut changes its trigger from key 49 to the chord. That it is still the same
    // shortcut shows only in its id, which the test compares with talkId.
    QTest::newRow("version 2, talk on ctrl-opt-space") << QJsonValue(2) << "fnControl"
                                                       << QStringList{"talk/key/49/786432"}
                                                       << QStringList{talkChord, typeTap, talkTap};
    // The chord belongs to dictate here, so talk stays on its key and no second talk shortcut is
    // added. The two taps are still appended.
    QTest::newRow("version 2, chord already used")
        << QJsonValue(2) << "fnControl" << QStringList{"talk/key/49/786432", "dictate/chord/0/786432"}
        << QStringList{"talk/key/49/786432", "dictate/chord/0/786432", typeTap, talkTap};
    // The stored shortcut stays and the chord is placed after it. The version 5 row below stores
    // the same openHome text and loses it, so the version decides.
    QTest::newRow("version 3 keeps former defaults")
        << QJsonValue(3) << "fnControl" << QStringList{"openHome/key/0/1310720"}
        << QStringList{"openHome/key/0/1310720", talkChord, typeTap, talkTap};
    // Talk and handOff go, while writeFromScreen with code 99 stays. The chord is put before the
    // surviving shortcut and the taps after it.
    QTest::newRow("version 4 drops unchanged former defaults")
        << QJsonValue(4) << "fnControl"
        << QStringList{"talk/key/0/786432", "handOff/key/1/786432", "writeFromScreen/key/99/786432"}
        << QStringList{talkChord, "writeFromScreen/key/99/786432", typeTap, talkTap};
    QTest::newRow("version 5 drops unchanged former defaults")
        << QJsonValue(5) << "fnControl" << QStringList{"openHome/key/0/1310720", "pointAndAsk/key/2/786432"}
        << QStringList{talkChord, typeTap, talkTap};
    // With fnControl the user's own shortcut ends up between the chord and the taps. The next row
    // stores the same list and differs only in triggerKey.
    QTest::newRow("version 4 appends taps") << QJsonValue(4) << "fnControl" << QStringList{"dictate/key/5/0"}
                                            << QStringList{talkChord, "dictate/key/5/0", typeTap, talkTap};
    // With rightControl the taps go in directly after the chord, ahead of the dictate shortcut,
    // instead of at the end.
    QTest::newRow("version 4, right control dictates") << QJsonValue(4) << "rightControl"
                                                       << QStringList{"dictate/key/5/0"}
                                                       << QStringList{talkChord, typeTap, talkTap, "dictate/key/5/0"};
    // A shortcut of kind "modifier" on code 62 moves the taps ahead of it as well, although
    // triggerKey is fnControl.
    QTest::newRow("version 4, modifier shortcut on right control")
        << QJsonValue(4) << "fnControl" << QStringList{"command/modifier/62/8192"}
        << QStringList{talkChord, typeTap, talkTap, "command/modifier/62/8192"};
    // Code 59 is also the code of the taps, but the kind is "key", so the order is the ordinary
    // one with the taps last. Looking at the code without the kind would fail this row.
    QTest::newRow("version 4, key shortcut on code 59 does not count")
        << QJsonValue(4) << "fnControl" << QStringList{"command/key/59/0"}
        << QStringList{talkChord, "command/key/59/0", typeTap, talkTap};
    // Version 6 is the current one, so neither the chord nor the taps are added to a list that
    // lacks them.
    QTest::newRow("version 6 untouched") << QJsonValue(6) << "fnControl" << QStringList{"pasteLast/key/9/1048576"}
                                         << QStringList{"pasteLast/key/9/1048576"};
    // An empty list at version 6 stays empty, so shortcuts that the user removed do not return.
    // The first row has the same empty list without a version and gets all three defaults.
    QTest::newRow("version 6, none") << QJsonValue(6) << "fnControl" << QStringList{} << QStringList{};
}

// Opens the store on the row's settings and checks the list, the new version number and whether a
// save is pending. Where a save was due, it waits for it and opens the folder a second time.
void TestStoreMigrations::defaultShortcuts()
{
    QFETCH(QJsonValue, version);
    QFETCH(QString, triggerKey);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    test::StoreFixture fixture;
    QJsonArray shortcuts;
    for (const QString& text : stored)
        shortcuts.append(shortcut(text, text.startsWith("talk/key/49") ? talkId : QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QJsonObject settings{{"customShortcuts", shortcuts}, {"triggerKey", triggerKey}};
    // An undefined version leaves the key out of the file altogether.
    if (!version.isUndefined())
        settings["shortcutDefaultsVersion"] = version;
    fixture.write("settings.json", QJsonDocument(settings).toJson());

    auto store = fixture.open(true);
    QCOMPARE(describe(store->settings().customShortcuts), expected);
    QCOMPARE(store->settings().shortcutDefaultsVersion, qint64(6));
    // The id matters only in rows that stored talk on key 49. A talk shortcut found on the default
    // trigger there must carry the old id, or anything tied to that id would be lost.
    for (const Shortcut& item : store->settings().customShortcuts) {
        if (item.trigger == Shortcut::defaults()[0].trigger && item.action == ShortcutAction::talk
            && stored.contains("talk/key/49/786432"))
            QCOMPARE(json::uuidText(item.id), talkId); // moved, not replaced
    }
    // An undefined version also differs from 6, so every row except the version 6 ones expects a
    // save.
    const bool changed = version != QJsonValue(6);
    QCOMPARE(store->isSaveScheduled(), changed);
    if (changed) {
        // The file is there from the start because the test wrote it, so its existence proves
        // nothing. Only the version 6 inside it shows that the delayed save has taken place.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fixture.file("settings.json"))
                                     && fixture.readJson("settings.json").object()["shortcutDefaultsVersion"] == QJsonValue(6),
                                 10000);
        // A second launch runs no step.
        store.reset();
        // The first store is gone by now, so this one can know only what was saved. It must give
        // the same list and have no reason to save again.
        auto again = fixture.open(true);
        QCOMPARE(describe(again->settings().customShortcuts), expected);
        QVERIFY(!again->isSaveScheduled());
    }
}

// The two bool columns say which steps are already marked as done in the preferences before the
// store opens.
void TestStoreMigrations::cursorAndInk_data()
{
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<bool>("orbDone");
    QTest::addColumn<bool>("arrowDone");
    QTest::addColumn<QString>("expectedCursor");
    QTest::addColumn<QString>("expectedInk");

    QTest::newRow("pointer and mono, first run") << "pointer" << "mono" << false << false << "arrow" << "aurora";
    // Only "mono" is replaced among the inks, so "ocean" stays while the cursor changes.
    QTest::newRow("orb") << "orb" << "ocean" << false << false << "arrow" << "ocean";
    QTest::newRow("other looks stay") << "ring" << "ember" << false << false << "ring" << "ember";
    // The two marks are independent: the orb mark alone does not hold back the step that replaces
    // "pointer" and "mono".
    QTest::newRow("only the orb step ran") << "pointer" << "mono" << true << false << "arrow" << "aurora";
    // The same looks as in the first row, but with both marks set they count as chosen by the
    // user.
    QTest::newRow("both ran: user's choice stays") << "pointer" << "mono" << true << true << "pointer" << "mono";
}

void TestStoreMigrations::cursorAndInk()
{
    QFETCH(QString, cursor);
    QFETCH(QString, ink);
    QFETCH(bool, orbDone);
    QFETCH(bool, arrowDone);
    QFETCH(QString, expectedCursor);
    QFETCH(QString, expectedInk);
    test::StoreFixture fixture;
    // A step that has not run has no mark at all, so the key is left out instead of being stored
    // as false.
    if (orbDone)
        fixture.preferences.setBool("orbCursorDefault", true);
    if (arrowDone)
        fixture.preferences.setBool("arrowCursorDefault", true);
    // With the shortcut version already at 6 the shortcut steps have nothing to do, which leaves
    // the cursor and ink steps as the subject of the test.
    const QJsonObject settings{{"cursorSkin", cursor}, {"inkTheme", ink}, {"shortcutDefaultsVersion", 6}};
    fixture.write("settings.json", QJsonDocument(settings).toJson());

    auto store = fixture.open(true);
    QCOMPARE(store->settings().cursorSkin, expectedCursor);
    QCOMPARE(store->settings().inkTheme, expectedInk);
    // Both marks must be set after any opening, even in rows where no look was replaced. Otherwise
    // a later choice of "pointer" would be changed at the next launch.
    QVERIFY(fixture.preferences.boolValue("orbCursorDefault"));
    QVERIFY(fixture.preferences.boolValue("arrowCursorDefault"));
    // A change is written at once, without waiting for the delay.
    store->flush();
    const QJsonObject onDisk = fixture.readJson("settings.json").object();
    QCOMPARE(onDisk["cursorSkin"].toString(), expectedCursor);
    QCOMPARE(onDisk["inkTheme"].toString(), expectedInk);

    // Later choices of the user stay.
    Settings chosen = store->settings();
    // These are the very values that the first row sees replaced, so only the marks can keep them
    // through the next opening.
    chosen.cursorSkin = "pointer";
    chosen.inkTheme = "mono";
    store->setSettings(chosen);
    // There is no flush() here: the new choice has to be on disk by the time the store is
    // destroyed.
    store.reset();
    auto again = fixture.open(true);
    QCOMPARE(again->settings().cursorSkin, QString("pointer"));
    QCOMPARE(again->settings().inkTheme, QString("mono"));
}

void TestStoreMigrations::accountAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected"); // empty: the default

    // An address of the development server is replaced by the default, whether it is written by
    // name or by number.
    QTest::newRow("development server") << "http://localhost:4810" << "";
    QTest::newRow("development server by address") << "http://127.0.0.1:4810" << "";
    // The port is part of the match: 4810 is replaced, while 4811 on the same host stays.
    QTest::newRow("other port") << "http://localhost:4811" << "http://localhost:4811";
    QTest::newRow("own server") << "https://vimsel.example.org/" << "https://vimsel.example.org/";
}

void TestStoreMigrations::accountAddress()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    test::StoreFixture fixture;
    fixture.write("settings.json", QJsonDocument(QJsonObject{{"cloudURL", stored}}).toJson());
    auto store = fixture.open(true);
    // An empty expectation stands for Settings::defaultCloudURL, so the table does not repeat that
    // address.
    QCOMPARE(store->settings().cloudURL, expected.isEmpty() ? QString(Settings::defaultCloudURL) : expected);
}

// The column onDevice is handed to fixture.open() and says whether a model is available on the
// device.
void TestStoreMigrations::engines_data()
{
    QTest::addColumn<bool>("onDevice");
    QTest::addColumn<QString>("cleanup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<CleanupEngineKind>("expectedCleanup");
    QTest::addColumn<CleanupEngineKind>("expectedCommand");

    // The two settings fall back differently: cleanup goes to basic and command to vimsel.
    QTest::newRow("no model: apple replaced") << false << "apple" << "apple" << CleanupEngineKind::basic
                                              << CleanupEngineKind::vimsel;
    // The lack of a model affects only the value "apple"; other stored engines are kept.
    QTest::newRow("no model: others stay") << false << "vimsel" << "basic" << CleanupEngineKind::vimsel
                                           << CleanupEngineKind::basic;
    QTest::newRow("model: apple stays") << true << "apple" << "apple" << CleanupEngineKind::apple
                                        << CleanupEngineKind::apple;
}

void TestStoreMigrations::engines()
{
    QFETCH(bool, onDevice);
    QFETCH(QString, cleanup);
    QFETCH(QString, command);
    QFETCH(CleanupEngineKind, expectedCleanup);
    QFETCH(CleanupEngineKind, expectedCommand);
    test::StoreFixture fixture;
    fixture.write("settings.json",
                  QJsonDocument(QJsonObject{{"cleanupEngine", cleanup}, {"commandEngine", command}}).toJson());
    auto store = fixture.open(onDevice);
    QCOMPARE(store->settings().cleanupEngine, expectedCleanup);
    QCOMPARE(store->settings().commandEngine, expectedCommand);
}

// The folders of records pinned by an earlier move become past folders at
// the first load that reads the recordings; a folder named by a record
// added to recordings.json later is not one. "<f>" is the fixture's folder;
// "moved" and "added" hold each a recording of the user's and the app's
// mark (the mark's own cases are the server's tests).
void TestStoreMigrations::pastRecordingsFoldersAreSeededOnce_data()
{
    // "first" is the content of recordings.json at the first opening. "seeded" is the preference
    // after that opening, and "after" is the preference once a second record was added and the
    // store opened again.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QStringList>("seeded");
    QTest::addColumn<QStringList>("after");

    const QByteArray moved = R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","kind":"screen","title":"Moved",)"
                             R"("date":700000000,"duration":10,"fileName":"a.mp4","folderPath":"<f>/moved"}])";
    QTest::newRow("after a folder was seeded") << moved << QStringList{"<f>/moved"} << QStringList{"<f>/moved"};
    // An empty list was still read successfully, so the seeding counts as done and the folder
    // added later stays out.
    QTest::newRow("after none was seeded") << QByteArray("[]") << QStringList() << QStringList();
    // A null QByteArray means that no file is written. This also counts as done, with an empty
    // list.
    QTest::newRow("after no recordings file") << QByteArray() << QStringList() << QStringList();
    // A file that cannot be parsed leaves the seeding open. The second opening does it instead,
    // and by then the file names the added folder.
    QTest::newRow("after an unreadable file") << QByteArray("[{") << QStringList() << QStringList{"<f>/added"};
}

void TestStoreMigrations::pastRecordingsFoldersAreSeededOnce()
{
    QFETCH(QByteArray, first);
    QFETCH(QStringList, seeded);
    QFETCH(QStringList, after);
    test::StoreFixture fixture;
    const QString root = fixture.folder.path();
    fixture.folder.writeFile("moved/a.mp4", "a");
    fixture.folder.writeFile("added/b.mp4", "b");
    QVERIFY(Recording::markFolder(fixture.folder.file("moved")));
    QVERIFY(Recording::markFolder(fixture.folder.file("added")));
    const QString key = QString::fromLatin1(Recording::pastFoldersKey);
    // Takes the list by value because replaceInStrings() changes it in place, and the fetched
    // columns must keep their "<f>" marks.
    const auto places = [&root](QStringList folders) { return folders.replaceInStrings("<f>", root); };
    // isNull() and not isEmpty(): only the row without a recordings file skips the writing.
    if (!first.isNull())
        fixture.write("recordings.json", QByteArray(first).replace("<f>", root.toUtf8()));
    auto store = fixture.open();
    // A missing key reads as an empty list too, so this line cannot tell "seeded with none" from
    // "not seeded". The contains() check below does.
    QCOMPARE(fixture.preferences.value(key).toStringList(), places(seeded));
    const bool unreadable = first == "[{";
    QCOMPARE(fixture.preferences.contains(key), !unreadable);
    store.reset();

    const QUuid added = QUuid::createUuid();
    const QJsonObject record{{"id", json::uuidText(added)}, {"kind", "screen"},   {"title", "Added"},
                             {"date", 700000000.0},         {"duration", 10.0},  {"fileName", "b.mp4"},
                             {"folderPath", root + "/added"}};
    fixture.write("recordings.json", QJsonDocument(QJsonArray{record}).toJson());
    // As read back from the file.
    Preferences preferences(fixture.preferences.filePath());
    // Built by hand instead of with fixture.open(), so that the store works on the preferences
    // object that was just read from disk.
    store = std::make_unique<Store>(fixture.dataPath, Store::Services{preferences, fixture.trash});
    QCOMPARE(preferences.value(key).toStringList(), places(after));
    const std::optional<Recording> stored = store->recording(added);
    QVERIFY(stored);
    // The record itself loads in every row, but its folder resolves only where that folder became
    // a past one, which is the row with the unreadable file.
    QCOMPARE(stored->folder(preferences).has_value(), after.contains("<f>/added"));
}

QTEST_GUILESS_MAIN(TestStoreMigrations)
#include "tst_storemigrations.moc"
