/*
 * Checks how Settings is written to JSON and read back, and how it picks trigger keys and custom
 * modes. One list of key names and one value with changed fields drive the round trip, so a new
 * stored field has to be added to both. A table of damaged or unusual inputs then fixes what each
 * key does with them: fall back to its default, drop the bad part, or bring the value into range.
 * Reading fails as a whole only for input that is not an object in the cases tested here. Several
 * comparisons set two separately built default values side by side, which works only because their
 * generated identifiers are the same within one run.
 */
#include "store/JsonCoding.h"
#include "store/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

namespace {

// Every stored key, in declaration order.
const QStringList allKeys{
    "triggerKey", "alternateTriggerKey", "cleanupEngine", "commandEngine", "localeID", "favoriteLocaleIDs",
    "defaultStyle", "appStyles", "vocabulary", "snippets", "playSounds", "keepHistory", "autoLearnVocabulary",
    "restoreClipboard", "smartSpacing", "microphoneUID", "hasCompletedOnboarding", "transcriptionEngine",
    "whisperLanguage", "liveCaptions", "duckMedia", "whisperMode", "customModes", "forcedModeID", "meetingVideo",
    "autoSummarize", "autoDetectMeetings", "autoStopMeetings", "autoRecordFromExtension", "useCalendar", "cloudURL",
    "obsidianExport", "obsidianVaultPath", "obsidianFolder", "videoRetentionDays", "recordingReminder",
    "copyRecordingNotice", "recordingNoticeText", "customShortcuts", "speakAnswers", "quietOnCalls", "showCaptions",
    "writingStyle", "previewDrafts", "learnWritingStyle", "morningBrief", "morningBriefShown", "agentConfirmRisky",
    "handOffSends", "daySuggestions", "suggestionCadence", "morningPaper", "meetingCountdown", "soundLevel",
    "inkTheme", "cursorSkin", "shakeToDetach", "quietInFocus", "onboardingInterviewDone", "onboardingMusicMuted",
    "lastSeenVersion", "skills", "builtInSkillState", "memoryEnabled", "speechSpeed", "spokenAgentUpdates",
    "agentCancelWindow", "routines", "connectors", "declinedAppOffers", "quickPeek", "companionCursor",
    "elevenVoiceID", "vimselVoice", "virtualNotch", "refineModels", "shortcutDefaultsVersion"};

// QJsonObject::keys() returns its keys sorted, so a list in declaration order must be sorted
// before the two are compared. The list is taken by value, which leaves allKeys as it is.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Stops the whole program on bad JSON. The QCOMPARE macros can't serve here, because on failure
// they return without a value.
QJsonObject parse(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture is not valid JSON: %s", text.constData());
    return document.object();
}

// The identifiers in these three entries hold only digits, so writing them back in upper case
// leaves the text unchanged and it can be compared directly.
const QByteArray shortcutA =
    R"({"id":"11111111-1111-4111-8111-111111111111","action":"talk","trigger":{"kind":"chord","code":0,"modifiers":786432}})";
// The trigger has no modifiers key, which both neighbours have. The rows below expect this entry
// to be dropped from the list.
const QByteArray shortcutBroken =
    R"({"id":"22222222-2222-4222-8222-222222222222","action":"typePrompt","trigger":{"kind":"doubleTap","code":59}})";
const QByteArray shortcutC =
    R"({"id":"33333333-3333-4333-8333-333333333333","action":"pasteLast","trigger":{"kind":"mouse","code":2,"modifiers":0}})";

// A value with every field away from its default.
Settings everyFieldChanged()
{
    Settings s;
    s.triggerKey = TriggerKey::rightOption;
    s.alternateTriggerKey = TriggerKey::fn;
    s.cleanupEngine = CleanupEngineKind::basic;
    s.commandEngine = CleanupEngineKind::vimsel;
    s.localeID = "de-DE";
    s.favoriteLocaleIDs = {"de-DE", "fr-FR"};
    s.defaultStyle = WritingStyle::formal;
    s.appStyles = {{QUuid::createUuid(), "org.gnome.Evolution", "Evolution", WritingStyle::formal}};
    s.vocabulary = {{QUuid::createUuid(), "Vimsel", "vim sell", true}};
    s.snippets = {{QUuid::createUuid(), "my mail", "me@example.com"}};
    s.playSounds = false;
    s.keepHistory = false;
    s.autoLearnVocabulary = false;
    s.restoreClipboard = false;
    s.smartSpacing = false;
    s.microphoneUID = "alsa_input.usb";
    s.hasCompletedOnboarding = true;
    s.transcriptionEngine = TranscriptionEngine::cloudWhisper;
    s.whisperLanguage = "de";
    s.liveCaptions = false;
    s.duckMedia = false;
    s.whisperMode = true;
    s.customModes = {{QUuid::createUuid(), "Terse", "Be brief.", {"org.gnome.Evolution"}, true}};
    // Has to follow customModes, since it takes the identifier of the mode created there.
    s.forcedModeID = s.customModes.first().id;
    s.meetingVideo = true;
    s.autoSummarize = false;
    s.autoDetectMeetings = false;
    s.autoStopMeetings = false;
    s.autoRecordFromExtension = true;
    s.useCalendar = true;
    s.cloudURL = "https://staging.example.com/";
    s.obsidianExport = true;
    s.obsidianVaultPath = "~/Notes/vault";
    s.obsidianFolder = "Calls";
    s.videoRetentionDays = 30;
    s.recordingReminder = false;
    s.copyRecordingNotice = true;
    s.recordingNoticeText = "Recording.";
    s.customShortcuts = {{QUuid::createUuid(), ShortcutAction::meetingNotes, {ShortcutTrigger::Kind::key, 46, 0x140000}}};
    s.speakAnswers = false;
    s.quietOnCalls = false;
    s.showCaptions = true;
    s.writingStyle = "Short sentences.";
    s.previewDrafts = false;
    s.learnWritingStyle = false;
    s.morningBrief = false;
    s.morningBriefShown = "2025-03-14";
    s.agentConfirmRisky = false;
    s.handOffSends = true;
    s.daySuggestions = false;
    s.suggestionCadence = "five";
    s.morningPaper = false;
    s.meetingCountdown = false;
    s.soundLevel = SoundLevel::all;
    s.inkTheme = "ember";
    s.cursorSkin = "orb";
    s.shakeToDetach = false;
    s.quietInFocus = false;
    s.onboardingInterviewDone = true;
    s.onboardingMusicMuted = true;
    s.lastSeenVersion = "2.3.1";
    Skill skill;
    skill.name = "Spreadsheets";
    skill.uses = {Skill::Use::dictation};
    s.skills = {skill};
    s.builtInSkillState = {{"Figma", false}, {"Careful agent", true}};
    s.memoryEnabled = false;
    // Below the upper limit of 1.5, so reading does not change it.
    s.speechSpeed = 1.25;
    s.spokenAgentUpdates = true;
    s.agentCancelWindow = false;
    Routine routine;
    routine.name = "Inbox";
    routine.lastRun = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
    s.routines = {routine};
    Connector connector;
    connector.name = "Files";
    connector.command = "npx";
    connector.environment = {{"ROOT", "/tmp"}};
    s.connectors = {connector};
    s.declinedAppOffers = {"notion"};
    s.quickPeek = true;
    s.companionCursor = false;
    s.elevenVoiceID = "21m00Tcm4TlvDq8ikWAM";
    s.vimselVoice = "verse";
    s.virtualNotch = false;
    s.refineModels = false;
    // Neither the default 6 nor the 1 that a missing key gives, so losing the key in either
    // direction would show.
    s.shortcutDefaultsVersion = 4;
    return s;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A slot that compares a default value with its own JSON; the two optional settings have no
    // key while they are unset.
    void defaultsEncodeTo75KeysAndBack();
    void everyFieldRoundTrips();
    void emptyObjectGivesDefaultsButShortcutVersion();
    void onlyAnObjectDecodes();
    void tolerantFields_data();
    void tolerantFields();
    void defaultsShareIdentifiersInOneRun();
    void triggerKeys_data();
    void triggerKeys();
    void customMode();
};

void TestSettings::defaultsEncodeTo75KeysAndBack()
{
    const Settings defaults;
    const QJsonObject written = defaults.toJson();
    QStringList expected = allKeys;
    // Both are optional and empty by default, and an empty optional is left out. That takes the 77
    // names in allKeys down to the 75 expected.
    expected.removeAll("alternateTriggerKey");
    expected.removeAll("forcedModeID");
    QCOMPARE(written.size(), 75);
    QCOMPARE(written.keys(), sorted(expected));
    // This key is accepted on reading, where it can decide soundLevel, but it is not written.
    QVERIFY(!written.contains(u"drawingSounds"));
    QCOMPARE(Settings::fromJson(written), std::optional<Settings>(defaults));

    QCOMPARE(written.value(u"cloudURL").toString(), QStringLiteral("https://api.vimsel.com"));
    // New settings start at 6, while an object without this key is read as 1; see
    // emptyObjectGivesDefaultsButShortcutVersion.
    QCOMPARE(written.value(u"shortcutDefaultsVersion"), QJsonValue(6));
    QCOMPARE(defaults.customShortcuts, Shortcut::defaults());
    QCOMPARE(written.value(u"customModes").toArray().at(0).toObject().value(u"enabled"), QJsonValue(false));
    QCOMPARE(written.value(u"appStyles").toArray().size(), 2);
}

// Goes through indented text and not just the object in memory, so number and string formatting
// are part of the round trip.
void TestSettings::everyFieldRoundTrips()
{
    const Settings changed = everyFieldChanged();
    const QJsonObject written = changed.toJson();
    QCOMPARE(written.keys(), sorted(allKeys));

    // Every key must carry its own field: a value rebuilt from the text of
    // the file equals the one written, and no field is left at its default.
    const QByteArray file = QJsonDocument(written).toJson(QJsonDocument::Indented);
    const std::optional<Settings> read = Settings::fromJson(parse(file));
    QVERIFY(read);
    // Checks the JSON and then the values. The second comparison can catch a field that is lost
    // while the JSON still looks the same.
    QCOMPARE(read->toJson(), written);
    QVERIFY(*read == changed);
    const QJsonObject defaults = Settings().toJson();
    // Names the key that failed. For the two optional keys the default side is undefined, so
    // having a value at all makes them differ.
    for (const QString& key : allKeys)
        QVERIFY2(written.value(key) != defaults.value(key), qPrintable(key));
}

// The version is the one key whose absence does not mean the default: it reads as 1, while
// Settings() holds 6. This lets stored settings without a version be told apart from new ones.
void TestSettings::emptyObjectGivesDefaultsButShortcutVersion()
{
    const std::optional<Settings> read = Settings::fromJson(QJsonObject());
    QVERIFY(read);
    QCOMPARE(read->shortcutDefaultsVersion, 1);
    Settings expected;
    expected.shortcutDefaultsVersion = 1;
    QVERIFY(*read == expected);
}

// The second value is a JSON string that happens to contain braces; it is not parsed any further.
// Null and undefined are refused too, unlike the empty object, which gives defaults.
void TestSettings::onlyAnObjectDecodes()
{
    QVERIFY(!Settings::fromJson(QJsonArray{}));
    QVERIFY(!Settings::fromJson(QJsonValue("{}")));
    QVERIFY(!Settings::fromJson(QJsonValue()));
    QVERIFY(!Settings::fromJson(QJsonValue(QJsonValue::Undefined)));
}

void TestSettings::tolerantFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isDefault");
    // The array wrapper lets one column hold any kind of value, and lets "[]" for a missing key
    // differ from "[[]]" for a key holding an empty list.
    QTest::addColumn<QByteArray>("expected"); // the key's value as written back, as [value]; [] when left out

    // For rows whose result is spelled out, either the value kept, a corrected value or a missing
    // key.
    const auto row = [](const char* name, const QByteArray& json, const char* key, const QByteArray& expected) {
        QTest::newRow(name) << json << QString::fromLatin1(key) << false << expected;
    };
    // For rows where the key must equal the default. The default is taken from Settings() when the
    // test runs, so these rows need no change when a default does.
    const auto byDefault = [](const char* name, const QByteArray& json, const char* key) {
        QTest::newRow(name) << json << QString::fromLatin1(key) << true << QByteArray();
    };

    // An optional key with an unknown name ends up unset. The same name for triggerKey below gives
    // the default key, as that setting can't be empty.
    row("alternate key unknown", R"({"alternateTriggerKey":"banana"})", "alternateTriggerKey", "[]");
    row("alternate key set", R"({"alternateTriggerKey":"fn"})", "alternateTriggerKey", R"(["fn"])");
    row("alternate key null", R"({"alternateTriggerKey":null})", "alternateTriggerKey", "[]");
    byDefault("trigger key unknown", R"({"triggerKey":"banana"})", "triggerKey");
    byDefault("trigger key null", R"({"triggerKey":null})", "triggerKey");
    row("trigger key set", R"({"triggerKey":"rightCommand"})", "triggerKey", R"(["rightCommand"])");
    row("forced mode bad", R"({"forcedModeID":"not-a-uuid"})", "forcedModeID", "[]");
    // Identifiers are read in either case and written in upper case.
    row("forced mode lower case", R"({"forcedModeID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})", "forcedModeID",
        R"(["E621E1F8-C36C-495A-93FC-0C247A3E6E5F"])");

    // A readable soundLevel wins over drawingSounds. Without one, drawingSounds false gives "off",
    // and true or a value that is no bool leaves the default. So false with "all" stays "all", but
    // false with the unknown "loud" becomes "off".
    row("drawing sounds off", R"({"drawingSounds":false})", "soundLevel", R"(["off"])");
    row("drawing sounds off, level all", R"({"drawingSounds":false,"soundLevel":"all"})", "soundLevel", R"(["all"])");
    row("drawing sounds off, level loud", R"({"drawingSounds":false,"soundLevel":"loud"})", "soundLevel",
        R"(["off"])");
    byDefault("drawing sounds on", R"({"drawingSounds":true})", "soundLevel");
    byDefault("drawing sounds unreadable", R"({"drawingSounds":"no"})", "soundLevel");
    row("level alone", R"({"soundLevel":"off"})", "soundLevel", R"(["off"])");

    // Shortcuts are read one by one: the broken entry goes and the other two keep their order.
    row("one bad shortcut dropped", "{\"customShortcuts\":[" + shortcutA + "," + shortcutBroken + "," + shortcutC + "]}",
        "customShortcuts", "[[" + shortcutA + "," + shortcutC + "]]");
    // Only a value that is no array brings the default shortcuts back. An empty array, or one
    // whose entries were all dropped, stays empty, so a user who removed every shortcut does not
    // get them again.
    byDefault("shortcuts not an array", R"({"customShortcuts":5})", "customShortcuts");
    byDefault("shortcuts null", R"({"customShortcuts":null})", "customShortcuts");
    row("shortcuts empty", R"({"customShortcuts":[]})", "customShortcuts", "[[]]");
    row("shortcuts all bad", "{\"customShortcuts\":[" + shortcutBroken + ",7]}", "customShortcuts", "[[]]");

    // Custom modes are stricter than shortcuts: a single entry without enabled sends the key back
    // to the default modes, while an empty list is kept.
    byDefault("mode without enabled",
              R"({"customModes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"A","instructions":"B","bundleIDs":[]}]})",
              "customModes");
    row("modes empty", R"({"customModes":[]})", "customModes", "[[]]");
    // Nothing of this list is left, the entry with a name included.
    row("one bad connector", R"({"connectors":[{"name":"Good"},{"url":"https://no-name"}]})", "connectors", "[[]]");
    // Routine::fromJson refuses an object without failures, and here that leaves an empty list.
    row("routine without failures",
        R"({"routines":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"A","prompt":"B","mode":"answer","minuteOfDay":540,"weekdays":[2],"useScreen":false,"enabled":true}]})",
        "routines", "[[]]");
    // One wrong element discards the whole list, so the valid "de-DE" is not kept by itself.
    byDefault("locale list with a number", R"({"favoriteLocaleIDs":["de-DE",3]})", "favoriteLocaleIDs");
    row("skill state", R"({"builtInSkillState":{"Xcode":true,"Figma":false}})", "builtInSkillState",
        R"([{"Figma":false,"Xcode":true}])");
    byDefault("skill state not bool", R"({"builtInSkillState":{"Figma":"off"}})", "builtInSkillState");
    byDefault("skills with a bad one", R"({"skills":[{"name":"A"}]})", "skills");

    // A whole number is kept within 1 to 6: 3 stays, 90 becomes 6 and -90 becomes 1. Text,
    // fractions and null count as no version and give 1, not the default 6.
    row("version as number", R"({"shortcutDefaultsVersion":3})", "shortcutDefaultsVersion", "[3]");
    row("version as text", R"({"shortcutDefaultsVersion":"6"})", "shortcutDefaultsVersion", "[1]");
    row("version fractional", R"({"shortcutDefaultsVersion":6.5})", "shortcutDefaultsVersion", "[1]");
    row("version null", R"({"shortcutDefaultsVersion":null})", "shortcutDefaultsVersion", "[1]");
    row("version past the known ones", R"({"shortcutDefaultsVersion":90})", "shortcutDefaultsVersion", "[6]");
    row("version below the first", R"({"shortcutDefaultsVersion":-90})", "shortcutDefaultsVersion", "[1]");
    // A double is accepted when it has no fraction, so 7.0 is written as 7. 7.5 is not rounded,
    // and 1e30, far beyond any integer type, is not cut down to a limit; both give the default.
    row("retention whole double", R"({"videoRetentionDays":7.0})", "videoRetentionDays", "[7]");
    byDefault("retention fractional", R"({"videoRetentionDays":7.5})", "videoRetentionDays");
    byDefault("retention huge", R"({"videoRetentionDays":1e30})", "videoRetentionDays");
    // An integer is a valid speed, and it is then limited: 2 becomes 1.5 instead of falling back
    // to the default.
    row("speed from integer, kept to the slider", R"({"speechSpeed":2})", "speechSpeed", "[1.5]");
    byDefault("speed as text", R"({"speechSpeed":"fast"})", "speechSpeed");
    // Numbers are not taken as bools. The default is true, so reading 0 as false would show here.
    byDefault("bool as number", R"({"playSounds":0})", "playSounds");
    row("unknown keys ignored", R"({"somethingElse":1,"localeID":"fr-FR"})", "localeID", R"(["fr-FR"])");

    // Spaces and slashes at both ends are ignored when comparing with the retired address, and a
    // match is replaced by the default address.
    byDefault("retired address with slash", R"({"cloudURL":"https://vimsel-api.fly.dev/"})", "cloudURL");
    byDefault("retired address with spaces", R"({"cloudURL":"  https://vimsel-api.fly.dev  "})", "cloudURL");
    byDefault("retired address slashes both ends", R"({"cloudURL":"/https://vimsel-api.fly.dev//"})", "cloudURL");
    byDefault("address as number", R"({"cloudURL":5})", "cloudURL");
    // The trimming serves only that comparison: another address keeps its final slash when written
    // back.
    row("other address with slash", R"({"cloudURL":"https://api.example.com/"})", "cloudURL",
        R"(["https://api.example.com/"])");
    row("empty address", R"({"cloudURL":""})", "cloudURL", R"([""])");
    // The whole address has to match, not just the host, so one with a path is left alone.
    row("retired host with a path", R"({"cloudURL":"https://vimsel-api.fly.dev/v1"})", "cloudURL",
        R"(["https://vimsel-api.fly.dev/v1"])");
}

// Looks only at the named key after reading and writing once. Reading must succeed in every row,
// since a bad field may not cost the user the other settings.
void TestSettings::tolerantFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(bool, isDefault);
    QFETCH(QByteArray, expected);
    const std::optional<Settings> read = Settings::fromJson(parse(json));
    QVERIFY(read);
    const QJsonValue value = read->toJson().value(key);
    if (isDefault) {
        // For modes this compares identifiers generated for two separate Settings values, so it
        // depends on what defaultsShareIdentifiersInOneRun checks.
        QCOMPARE(value, Settings().toJson().value(key));
        return;
    }
    const QJsonArray wanted = QJsonDocument::fromJson(expected).array();
    // value() gives undefined for a key that is not there, so an empty wrapper is turned into
    // undefined and not into null.
    QCOMPARE(value, wanted.isEmpty() ? QJsonValue(QJsonValue::Undefined) : wanted.at(0));
}

// If each new Settings made its own identifiers, two untouched values would differ, and comparing
// with the defaults would mean nothing.
void TestSettings::defaultsShareIdentifiersInOneRun()
{
    const Settings first;
    const Settings second;
    QVERIFY(first == second);
    QCOMPARE(first.customModes.size(), 2);
    QCOMPARE(first.customModes[0].name, QStringLiteral("Polished email"));

    Settings changed = second;
    // Changes nothing but an identifier, to show that equality looks inside the list entries and
    // not only at their number.
    changed.customModes[1].id = QUuid::createUuid();
    QVERIFY(!(first == changed));
    // Starts again from the unchanged value, so that the connector is the only difference tested
    // next.
    changed = second;
    changed.connectors.append(Connector());
    QVERIFY(!(first == changed));
}

// The main key is left at its default, fnControl. An alternate equal to it is listed once, and a
// different one follows the main key, with " or " between them in the title.
void TestSettings::triggerKeys_data()
{
    QTest::addColumn<std::optional<TriggerKey>>("alternate");
    QTest::addColumn<QList<TriggerKey>>("keys");
    QTest::addColumn<QString>("title");

    QTest::newRow("none") << std::optional<TriggerKey>() << QList<TriggerKey>{TriggerKey::fnControl}
                          << "fn + Ctrl";
    QTest::newRow("same key") << std::optional<TriggerKey>(TriggerKey::fnControl)
                              << QList<TriggerKey>{TriggerKey::fnControl} << "fn + Ctrl";
    QTest::newRow("second key") << std::optional<TriggerKey>(TriggerKey::rightOption)
                                << QList<TriggerKey>{TriggerKey::fnControl, TriggerKey::rightOption}
                                << "fn + Ctrl or Right Alt";
}

void TestSettings::triggerKeys()
{
    QFETCH(std::optional<TriggerKey>, alternate);
    QFETCH(QList<TriggerKey>, keys);
    QFETCH(QString, title);
    Settings settings;
    settings.alternateTriggerKey = alternate;
    QCOMPARE(settings.triggerKeys(), keys);
    QCOMPARE(settings.triggerKeysTitle(), title);
}

// Without a forced mode, the first enabled mode in list order that names the app is chosen. A
// forced mode replaces that search completely.
void TestSettings::customMode()
{
    const CustomMode mail{QUuid::createUuid(), "Mail", "Formal.", {"org.gnome.Evolution"}, true};
    const CustomMode mailToo{QUuid::createUuid(), "Mail too", "Short.", {"org.gnome.Evolution", "slack"}, true};
    const CustomMode off{QUuid::createUuid(), "Off", "Never.", {"slack", "firefox"}, false};
    Settings settings;
    // The disabled mode comes first and shares an app with mailToo, so a search that ignored
    // enabled would return the wrong one.
    settings.customModes = {off, mail, mailToo};

    QCOMPARE(settings.customMode(std::nullopt), std::nullopt);
    // Both mail and mailToo name this app; the earlier one wins.
    QCOMPARE(settings.customMode(QStringLiteral("org.gnome.Evolution")), std::optional<CustomMode>(mail));
    // The disabled mode is passed over and the search goes on to mailToo. For "firefox" no other
    // mode is left, so the result is empty.
    QCOMPARE(settings.customMode(QStringLiteral("slack")), std::optional<CustomMode>(mailToo));
    QCOMPARE(settings.customMode(QStringLiteral("firefox")), std::nullopt);
    // App identifiers are compared with regard to case.
    QCOMPARE(settings.customMode(QStringLiteral("Slack")), std::nullopt);

    settings.forcedModeID = mailToo.id;
    // A forced mode applies even when no app is known, and below it also beats mail, which would
    // win by list order.
    QCOMPARE(settings.customMode(std::nullopt), std::optional<CustomMode>(mailToo));
    QCOMPARE(settings.customMode(QStringLiteral("org.gnome.Evolution")), std::optional<CustomMode>(mailToo));
    // Forcing a disabled mode gives no mode at all; there is no return to the match by app, though
    // mail would fit.
    settings.forcedModeID = off.id;
    QCOMPARE(settings.customMode(QStringLiteral("org.gnome.Evolution")), std::nullopt);
    // An identifier that belongs to no mode, as after the forced mode was deleted, also gives
    // none.
    settings.forcedModeID = QUuid::createUuid();
    QCOMPARE(settings.customMode(QStringLiteral("org.gnome.Evolution")), std::nullopt);
}

// Needs no display, since only values and JSON are tested.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
