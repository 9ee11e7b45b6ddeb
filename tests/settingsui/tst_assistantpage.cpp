// The Assistant page over a real store, the real account client on a
// loopback peer and the real memory files: the voice id and its checks,
// the switches, and notes that other writers change while the page is open.

#include "CloudFixture.h"
#include "FakeFileTrash.h"
#include "SmallDisk.h"

#include "settingsui/AssistantPageModel.h"
#include "store/Memory.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>


using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Both ids are 20 letters long, which is the length the voice id check accepts. The tests below
// build wrong ids from this one by cutting it to 19 characters or adding to it.
const QString goodId = QStringLiteral("AbCdEfGhIjKlMnOpQrSt");
const QString otherId = QStringLiteral("ZyXwVuTsRqPoNmLkJiHg");

// One Assistant page with everything it stands on, built anew by each test. A test signs in or
// stores settings first, calls open() to build the model, then drives the model and looks for the
// effect in the store, the preferences, the memory files, the peer's requests or the counters
// here. The member order matters: trash, store and memory are built from f, and model comes last
// so that it is destroyed first, while the objects it points to still exist.
struct Page {
    CloudFixture f;
    test::FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};
    Memory memory{Memory::Services{f.data.path(), *f.preferences, {}, nullptr, {}}};
    QList<SettingsNavigation::Tab> shown;
    // The counters rise when the model calls back through the hooks set in open(), so a test can
    // tell one call from none or two.
    int focusAsks = 0;
    int cursorApplies = 0;
    int notchRebuilds = 0;
    // The page's clock stands still at this moment, so tests of age don't depend on how fast they
    // run.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    // Empty means that no poll has happened at all, which is a different case from an old poll.
    std::optional<QDateTime> lastPoll;
    QStringList setUps;
    std::unique_ptr<AssistantPageModel> model;

    // Builds the page over the current state of the store and files. A second call stands for a
    // new visit: it replaces the model, so any reference taken from the earlier one, such as its
    // notes or voiceId, must not be used afterwards.
    AssistantPageModel& open()
    {
        // The hooks capture this Page, so it has to stay where it is for as long as the model
        // lives.
        AssistantPageModel::Inputs in;
        in.store = &store;
        in.preferences = f.preferences.get();
        in.cloud = f.cloud.get();
        in.memory = &memory;
        in.showSettings = [this](SettingsNavigation::Tab tab) { shown << tab; };
        in.requestFocusAuthorization = [this] { ++focusAsks; };
        // The clock and the last poll are handed over as functions, so a test can change now or
        // lastPoll after opening and the same model sees it.
        in.options.now = [this] { return now; };
        in.options.applyCursor = [this] { ++cursorApplies; };
        in.options.rebuildNotch = [this] { ++notchRebuilds; };
        in.options.lastPollAt = [this] { return lastPoll; };
        in.options.setUpExtension = [this](const QString& browser) { setUps << browser; };
        model = std::make_unique<AssistantPageModel>(std::move(in));
        return *model;
    }
    // Kept as a member because the peer's handler runs after signIn has returned and must still
    // find the value.
    QString provider;
    // Stores a token, lets the peer answer the account request with the given voice provider, and
    // waits until the client has taken the answer in. It may be called again with the page open to
    // change the provider under it.
    void signIn(const QString& voices = QStringLiteral("elevenlabs"))
    {
        provider = voices;
        f.storeToken();
        f.peer.setHandler([this](const AccountPeer::Request& request) -> std::optional<Reply> {
            // Other paths are declined here, which leaves them to the answers a test sets with
            // peer.on, such as the one for /v1/speak.
            if (request.path != QLatin1String("/v1/me"))
                return std::nullopt;
            return Reply::json(200, QJsonObject{{"email", "ada@example.com"},
                                                {"features", QJsonObject{{"voice_provider", provider}}}});
        });
        QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    }
    QString savedId() const { return store.settings().elevenVoiceID; }
    // Changes the id as another part of the program would, past the page. The settings are read
    // first and written back whole, so the other fields keep their values.
    void saveId(const QString& id)
    {
        Settings settings = store.settings();
        settings.elevenVoiceID = id;
        store.setSettings(settings);
    }
    // Counts the checks that reached the peer. Zero shows that an id was judged on this side
    // alone.
    qsizetype speechRequests() const { return f.peer.requestsTo("POST", QStringLiteral("/v1/speak")).size(); }
};

} // namespace

// Each test makes its own Page, so no setting, file or request carries over and the tests can run
// in any order or alone.
class TestAssistantPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedOutOffersSignIn();
    void theVoiceChooserFollowsTheProvider();
    void voiceIdsBeforeAnyRequest_data();
    void voiceIdsBeforeAnyRequest();
    void aGoodIdIsTrimmedCheckedAndSaved();
    void onlyTheLatestCheckCounts();
    void aPickMakesARunningCheckStale();
    void theDraftFollowsTheSavedId();
    void switchesWriteTheirFields();
    void inkThemes_data();
    void inkThemes();
    void cursorSkins_data();
    void cursorSkins();
    void theNotchSwitchRebuildsOncePerChange();
    void theExtensionRow();
    void dayDraftsAndTheMark();
    void typingMakesExactlyTheText();
    void anotherWritersNoteShowsAndSurvivesTheNextKeystroke();
    void aReadOnlyFolderWarns();
    void aLongNoteShowsAsText();
    void forgettingTwiceIsHarmless();
};

// No token is stored here, so the page opens signed out. There is no voice to preview, and the one
// way on is the Account tab, which openAccount asks for through the showSettings hook.
void TestAssistantPage::signedOutOffersSignIn()
{
    Page p;
    AssistantPageModel& model = p.open();
    QVERIFY(!model.signedIn());
    QCOMPARE(model.voiceChooser(), QStringLiteral("signedOut"));
    QVERIFY(!model.canPreview());
    model.openAccount();
    QCOMPARE(p.shown, QList<SettingsNavigation::Tab>{SettingsNavigation::Tab::account});
}

// The provider named in the account's features decides which chooser shows: openai gives the 13
// built-in voices, elevenlabs the natural ones. The second signIn comes while the page is open, so
// the same model has to follow the change without being reopened.
void TestAssistantPage::theVoiceChooserFollowsTheProvider()
{
    Page p;
    p.signIn(QStringLiteral("openai"));
    AssistantPageModel& model = p.open();
    QCOMPARE(model.voiceChooser(), QStringLiteral("builtIn"));
    QCOMPARE(model.builtInVoices().size(), 13);
    QCOMPARE(model.vimselVoice(), QStringLiteral("alloy"));
    model.setVimselVoice(QStringLiteral("sage"));
    QCOMPARE(p.store.settings().vimselVoice, QStringLiteral("sage"));
    p.signIn(QStringLiteral("elevenlabs"));
    QCOMPARE(model.voiceChooser(), QStringLiteral("natural"));
    // The slider's ends, one decimal each.
    model.setSpeechSpeed(0.5);
    QCOMPARE(model.speedText(), QStringLiteral("0.5×"));
    model.setSpeechSpeed(1.5);
    QCOMPARE(model.speedText(), QStringLiteral("1.5×"));
}

// Each row gives the id saved before, the text typed, the status expected and the id saved after.
// In the rows that end in a wrong id, the saved id has to come through unchanged.
void TestAssistantPage::voiceIdsBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("savedAfter");
    const QString pattern = QString::fromUtf8(VoiceIdEntry::patternLine);
    QTest::newRow("19 characters") << QString() << goodId.left(19) << pattern << QString();
    QTest::newRow("21 characters") << QString() << goodId + QLatin1Char('x') << pattern << QString();
    // Nineteen good characters and a dash make 20, so the length is right and only the dash can be
    // what is refused.
    QTest::newRow("a dash") << QString() << goodId.left(19) + QLatin1Char('-') << pattern << QString();
    QTest::newRow("an underscore") << otherId << goodId.left(19) + QLatin1Char('_') << pattern << otherId;
    // Blanks and a line break trim to nothing, and submitting nothing is a valid choice: it clears
    // the saved id and goes back to the default voice with no complaint.
    QTest::newRow("empty with an id saved") << otherId << QStringLiteral("  \n") << QString() << QString();
}

// All these entries are settled inside submit, without asking the peer. The page is signed in, so
// a missing request can't be put down to a missing account.
void TestAssistantPage::voiceIdsBeforeAnyRequest()
{
    QFETCH(QString, saved);
    QFETCH(QString, typed);
    QFETCH(QString, status);
    QFETCH(QString, savedAfter);
    Page p;
    p.signIn();
    // Saved before open(), so the entry starts from this id as it would on a real visit.
    p.saveId(saved);
    VoiceIdEntry& entry = *p.open().voiceId();
    entry.setDraft(typed);
    entry.submit();
    QCOMPARE(entry.status(), status);
    QCOMPARE(p.savedId(), savedAfter);
    // No wait is needed before this: an entry settled on the spot never goes into the checking
    // state.
    QVERIFY(!entry.checking());
    QCOMPARE(p.speechRequests(), 0);
    // A wrong id stays as typed for correction.
    QCOMPARE(entry.draft(), status.isEmpty() ? QString() : typed);
    // Only the row with the emptied entry gets here, since every other row expects the pattern
    // sentence as its status.
    if (savedAfter.isEmpty() && status.isEmpty())
        QVERIFY(entry.statusLine().startsWith(QLatin1String("Using Vimsel's default voice.")));
}

// Follows one id from typing to saving. The id is trimmed at submit, tried out with a real speech
// request, and saved only when audio comes back.
void TestAssistantPage::aGoodIdIsTrimmedCheckedAndSaved()
{
    Page p;
    p.signIn();
    p.f.peer.on("POST", QStringLiteral("/v1/speak"), Reply::raw(200, QByteArray(4096, 'm'), "audio/mpeg"));
    VoiceIdEntry& entry = *p.open().voiceId();
    // The draft is 23 characters, two blanks, the 20 of the id and a line break. The button must
    // judge it by its trimmed form, or a pasted id would look wrong.
    entry.setDraft(QStringLiteral("  ") + goodId + QStringLiteral("\n"));
    QVERIFY(entry.canUse());
    entry.submit();
    QCOMPARE(entry.draft(), goodId);
    // The answer can't arrive before the event loop runs, so the checking state is certain to be
    // visible here. The button is off meanwhile.
    QVERIFY(entry.checking());
    QVERIFY(!entry.canUse());
    QCOMPARE(entry.statusLine(), QString::fromUtf8(VoiceIdEntry::checkingLine));
    QTRY_VERIFY_WITH_TIMEOUT(!entry.checking(), 20000);
    QCOMPARE(entry.statusKind(), QStringLiteral("saved"));
    QCOMPARE(p.savedId(), goodId);
    // The peer must have been asked about the trimmed id. value(0) gives an empty request if there
    // was none, so the comparison fails instead of reading past the list.
    QCOMPARE(p.f.peer.requestsTo("POST", QStringLiteral("/v1/speak")).value(0).json().value("voice_id").toString(),
             goodId);
    // The draft is the saved id now: the button is off, Return still submits.
    QVERIFY(!entry.canUse());
    // Submitting the saved id again starts a new check rather than being taken as already done, so
    // a user can find out whether the voice still works.
    entry.submit();
    QVERIFY(entry.checking());
    QTRY_VERIFY_WITH_TIMEOUT(!entry.checking(), 20000);
}

// Two checks overlap and finish in the wrong order. The good id's success takes 600 ms, while the
// other id is refused at once, so the older answer arrives last. It must neither save its id nor
// replace the newer refusal.
void TestAssistantPage::onlyTheLatestCheckCounts()
{
    Page p;
    p.signIn();
    int asked = 0;
    p.f.peer.setHandler([&](const AccountPeer::Request& request) -> std::optional<Reply> {
        if (request.path != QLatin1String("/v1/speak"))
            return std::nullopt;
        ++asked;
        if (request.json().value("voice_id").toString() == goodId)
            return Reply::raw(200, QByteArray(4096, 'm'), "audio/mpeg").withDelay(600);
        return Reply::json(422, QJsonObject{{"error", "no such voice"}});
    });
    VoiceIdEntry& entry = *p.open().voiceId();
    entry.setDraft(goodId);
    entry.submit();
    // The first request has to be at the peer before the second submit. Otherwise there might be
    // no late success to drop and the test would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 20000);
    entry.setDraft(otherId);
    entry.submit();
    QTRY_VERIFY_WITH_TIMEOUT(!entry.checking(), 20000);
    QCOMPARE(entry.statusKind(), QStringLiteral("warning"));
    const QString refused = entry.status();
    // The slow success lands later and is dropped.
    QTest::qWait(900);
    QCOMPARE(entry.status(), refused);
    QCOMPARE(p.savedId(), QString());
}

// Choosing a voice from the picker overrules a check still under way. If the check's late success
// counted, it would put goodId over the voice the user has just picked.
void TestAssistantPage::aPickMakesARunningCheckStale()
{
    Page p;
    p.signIn();
    p.f.peer.on("POST", QStringLiteral("/v1/speak"),
                Reply::raw(200, QByteArray(4096, 'm'), "audio/mpeg").withDelay(400));
    VoiceIdEntry& entry = *p.open().voiceId();
    entry.setDraft(goodId);
    entry.submit();
    QVERIFY(entry.checking());
    // The picker stores the picked voice after telling the page.
    entry.picked();
    p.saveId(otherId);
    QVERIFY(!entry.checking());
    QCOMPARE(entry.status(), QString());
    QCOMPARE(entry.draft(), otherId);
    // The overruled request still reaches the peer, and waiting for it makes sure that a reply
    // really is on its way. The next wait, 700 ms, outlasts its 400 ms delay.
    QTRY_COMPARE_WITH_TIMEOUT(p.speechRequests(), 1, 20000);
    QTest::qWait(700);
    QCOMPARE(p.savedId(), otherId);
    QCOMPARE(entry.status(), QString());
}

// The draft starts as the saved id and is replaced when that id changes elsewhere, even if
// something else has been typed. A complaint about the old text goes with it.
void TestAssistantPage::theDraftFollowsTheSavedId()
{
    Page p;
    p.signIn();
    p.saveId(goodId);
    VoiceIdEntry& entry = *p.open().voiceId();
    QCOMPARE(entry.draft(), goodId);
    // Four letters fail the pattern, which leaves a status sentence and an unsaved draft for the
    // outside change to sweep away.
    entry.setDraft(QStringLiteral("typo"));
    entry.submit();
    QVERIFY(!entry.status().isEmpty());
    // Saved elsewhere: the draft follows and the stale sentence goes.
    p.saveId(otherId);
    QCOMPARE(entry.draft(), otherId);
    QCOMPARE(entry.status(), QString());
    QVERIFY(entry.statusLine().startsWith(QStringLiteral("Using ElevenLabs voice ") + otherId));
}

// The page shows its switches as one list, but they are kept in different places: captionsAtBottom
// in the preferences, speakAnswers and memoryEnabled in the store's settings.
void TestAssistantPage::switchesWriteTheirFields()
{
    Page p;
    AssistantPageModel& model = p.open();
    QVERIFY(!model.switches().value("captionsAtBottom").toBool());
    // Set up after opening, so it counts only what the switch causes. One change must announce
    // itself exactly once, though the value goes straight to the preferences.
    QSignalSpy redraws(&p.store, &Store::preferencesChanged);
    model.setSwitch(QStringLiteral("captionsAtBottom"), true);
    QVERIFY(p.f.preferences->boolValue(QStringLiteral("captionsAtBottom")));
    QCOMPARE(redraws.size(), 1);
    model.setSwitch(QStringLiteral("speakAnswers"), false);
    QVERIFY(!p.store.settings().speakAnswers);
    QVERIFY(!model.switches().value("speakAnswers").toBool());
    // Switched off first, so that switching it on is a real change whatever the default.
    // Permission is asked for on the way on and not on the way off.
    model.setSwitch(QStringLiteral("quietInFocus"), false);
    QCOMPARE(p.focusAsks, 0);
    model.setSwitch(QStringLiteral("quietInFocus"), true);
    QCOMPARE(p.focusAsks, 1);
    model.setSwitch(QStringLiteral("memoryEnabled"), false);
    QVERIFY(!p.store.settings().memoryEnabled);
}

// Two saved names have labels of their own, aurora and ocean. Any other name is shown word by word
// with a capital first letter and the rest small, so "deep sEA" reads "Deep Sea".
void TestAssistantPage::inkThemes_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("label");
    QTest::newRow("first run") << QStringLiteral("aurora") << QStringLiteral("Ink · Tangerine");
    QTest::newRow("blue") << QStringLiteral("ocean") << QStringLiteral("Ink · Blue");
    QTest::newRow("unknown, capitalised") << QStringLiteral("rose") << QStringLiteral("Ink · Rose");
    QTest::newRow("words") << QStringLiteral("deep sEA") << QStringLiteral("Ink · Deep Sea");
}

// The label is only for show: the store keeps the name as it was given, odd capitals included. One
// pick applies the cursor once.
void TestAssistantPage::inkThemes()
{
    QFETCH(QString, saved);
    QFETCH(QString, label);
    Page p;
    AssistantOptions& options = *p.open().options();
    options.setInkTheme(saved);
    QCOMPARE(p.store.settings().inkTheme, saved);
    QCOMPARE(options.inkLabel(), label);
    QCOMPARE(p.cursorApplies, 1);
}

// A saved skin can be one that the list doesn't normally offer. Ring is added as a sixth choice,
// while spark and unknown names are shown as one of the usual five.
void TestAssistantPage::cursorSkins_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("choices");
    QTest::newRow("first run") << QStringLiteral("arrow") << QStringLiteral("arrow") << 5;
    QTest::newRow("ring keeps its choice") << QStringLiteral("ring") << QStringLiteral("ring") << 6;
    QTest::newRow("spark reads as caret") << QStringLiteral("spark") << QStringLiteral("caret") << 5;
    QTest::newRow("unknown reads as arrow") << QStringLiteral("blob") << QStringLiteral("arrow") << 5;
}

void TestAssistantPage::cursorSkins()
{
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    QFETCH(int, choices);
    Page p;
    // Written straight to the store before the page opens, so it isn't a pick and the cursor hook
    // isn't called for it.
    Settings settings = p.store.settings();
    settings.cursorSkin = saved;
    p.store.setSettings(settings);
    AssistantOptions& options = *p.open().options();
    QCOMPARE(options.cursorSkin(), shown);
    QCOMPARE(options.cursorChoices().size(), choices);
    // Only a pick overwrites the stored value.
    QCOMPARE(p.store.settings().cursorSkin, saved);
    // After this pick ring is no longer the saved skin, so its extra choice goes and the ring row
    // drops from 6 choices to 5.
    options.setCursorSkin(QStringLiteral("orb"));
    QCOMPARE(options.cursorChoices().size(), 5);
    QCOMPARE(p.cursorApplies, 1);
}

// The rebuild is put off to the event loop, so the setting is already stored when it happens. Each
// of the two changes leads to one rebuild.
void TestAssistantPage::theNotchSwitchRebuildsOncePerChange()
{
    Page p;
    AssistantOptions& options = *p.open().options();
    options.setSwitch(QStringLiteral("virtualNotch"), false);
    // On the next turn, not inside the change.
    QCOMPARE(p.notchRebuilds, 0);
    QTRY_COMPARE_WITH_TIMEOUT(p.notchRebuilds, 1, 20000);
    QVERIFY(!p.store.settings().virtualNotch);
    options.setSwitch(QStringLiteral("virtualNotch"), true);
    QTRY_COMPARE_WITH_TIMEOUT(p.notchRebuilds, 2, 20000);
    // Gives a surplus rebuild time to show up, since the wait above ends as soon as the count
    // reaches 2.
    QTest::qWait(20);
    QCOMPARE(p.notchRebuilds, 2);
}

// The extension counts as connected for 30 seconds after its last poll, the thirtieth included.
// With the clock at 12:00:00, a poll at 11:59:30 still counts and one at 11:59:29 does not. With
// no poll at all it is not connected.
void TestAssistantPage::theExtensionRow()
{
    Page p;
    AssistantOptions& options = *p.open().options();
    QVERIFY(!options.extensionConnected());
    p.lastPoll = p.now.addSecs(-30);
    QVERIFY(options.extensionConnected());
    p.lastPoll = p.now.addSecs(-31);
    QVERIFY(!options.extensionConnected());
    options.setUpExtension();
    QCOMPARE(p.setUps, QStringList{"com.google.Chrome"});
}

// The remaining options, each followed to where it is stored. The choices about day suggestions
// are kept apart from the switch that turns the suggestions on.
void TestAssistantPage::dayDraftsAndTheMark()
{
    Page p;
    AssistantOptions& options = *p.open().options();
    QVERIFY(options.switches().value("playfulCharacters").toBool());
    options.setSwitch(QStringLiteral("playfulCharacters"), false);
    QVERIFY(!options.switches().value("playfulCharacters").toBool());
    QCOMPARE(p.f.preferences->value(QStringLiteral("playfulCharacters")).toString(), QStringLiteral("false"));
    options.setSwitch(QStringLiteral("daySuggestions"), false);
    QCOMPARE(options.cadence(), QStringLiteral("three"));
    // Chosen while the suggestions are off. Switching them on afterwards must keep this choice
    // rather than put "three" back.
    options.setCadence(QStringLiteral("five"));
    options.setSwitch(QStringLiteral("daySuggestions"), true);
    QCOMPARE(p.store.settings().suggestionCadence, QStringLiteral("five"));
    options.setSoundLevel(QStringLiteral("off"));
    QCOMPARE(p.store.settings().soundLevel, SoundLevel::off);
    // No such level exists, so the call changes nothing and the level stays off.
    options.setSoundLevel(QStringLiteral("loud"));
    QCOMPARE(p.store.settings().soundLevel, SoundLevel::off);
    // Kept with its outer blanks, unlike a voice id, because trimming while someone types would
    // take away the space before the next word.
    options.setWritingStyle(QStringLiteral("  Short and warm  "));
    QCOMPARE(p.store.settings().writingStyle, QStringLiteral("  Short and warm  "));
    options.setSwitch(QStringLiteral("agentConfirmRisky"), false);
    QVERIFY(!p.store.settings().agentConfirmRisky);
}

// Notes are stored letter for letter, and merely looking at them must not write. A write on
// opening would mark the notes as changed with nothing new in them.
void TestAssistantPage::typingMakesExactlyTheText()
{
    Page p;
    // Cleared before opening, so that a true value afterwards could only come from the page.
    p.f.preferences->setBool(QString::fromLatin1(Memory::dirtyKey), false);
    MemoryNotes& notes = *p.open().notes();
    QCOMPARE(notes.profile(), QString());
    // Opening wrote nothing.
    QVERIFY(!QFileInfo::exists(p.memory.filePath(QString::fromLatin1(Memory::profileFile))));
    QVERIFY(!p.f.preferences->boolValue(QString::fromLatin1(Memory::dirtyKey)));
    notes.editProfile(QStringLiteral("  I like tea\n"));
    notes.editProject(QString());
    // The leading blanks and the line break are still there. The empty project edit just before
    // leaves the profile alone.
    QCOMPARE(p.memory.readProfile(), QStringLiteral("  I like tea\n"));
    QVERIFY(!notes.profileFailed());

    // A new visit reads again and writes nothing.
    const QDateTime written = QFileInfo(p.memory.filePath(QString::fromLatin1(Memory::profileFile))).lastModified();
    p.f.preferences->setBool(QString::fromLatin1(Memory::dirtyKey), false);
    // Puts some time between the edit and the second visit, so that a rewrite would show as a
    // different file time even if the text were the same.
    QTest::qWait(20);
    MemoryNotes& again = *p.open().notes();
    QCOMPARE(again.profile(), QStringLiteral("  I like tea\n"));
    QCOMPARE(QFileInfo(p.memory.filePath(QString::fromLatin1(Memory::profileFile))).lastModified(), written);
    QVERIFY(!p.f.preferences->boolValue(QString::fromLatin1(Memory::dirtyKey)));
}

// The editor hands over its whole text on every keystroke. If it held on to an old copy, the next
// key would wipe out whatever another writer had added since, so the page takes up outside changes
// at once.
void TestAssistantPage::anotherWritersNoteShowsAndSurvivesTheNextKeystroke()
{
    Page p;
    MemoryNotes& notes = *p.open().notes();
    notes.editProfile(QStringLiteral("# About me\n"));
    // Talk adds a note while the editor is open.
    p.memory.addProfileNote(QStringLiteral("Prefers short answers"));
    QVERIFY(notes.profile().contains(QLatin1String("Prefers short answers")));
    // The next keystroke types into the new text.
    notes.editProfile(notes.profile() + QLatin1Char('x'));
    QVERIFY(p.memory.readProfile().contains(QLatin1String("Prefers short answers")));
    QVERIFY(p.memory.readProfile().endsWith(QLatin1Char('x')));
    // The account sync writes while it applies the account's copy.
    p.memory.setApplyingCloud(true);
    p.memory.writeProject(QStringLiteral("Shipping 2.0"));
    p.memory.setApplyingCloud(false);
    QCOMPARE(notes.project(), QStringLiteral("Shipping 2.0"));
}

// A memory folder that turned read-only: the warning shows until a write
// works, and the typing stays.
void TestAssistantPage::aReadOnlyFolderWarns()
{
    Page p;
    MemoryNotes& notes = *p.open().notes();
    // Made after the page has opened, so the folder changes under a page that was working. It
    // depends on the private mounts entered in main, and the test is skipped where those can't be
    // had.
    test::SmallDisk disk(p.memory.folder());
    if (!disk.makeReadOnly())
        QSKIP("no private mounts here");
    notes.editProfile(QStringLiteral("kept"));
    QVERIFY(notes.profileFailed());
    // Each note has its own warning, and only the profile was written.
    QVERIFY(!notes.projectFailed());
    QCOMPARE(notes.profile(), QStringLiteral("kept"));
    // The folder can be written again, but the warning goes only with the next edit that succeeds.
    disk.release();
    notes.editProfile(QStringLiteral("kept!"));
    QVERIFY(!notes.profileFailed());
    QCOMPARE(p.memory.readProfile(), QStringLiteral("kept!"));
}

// A project note too long for an editor (3 MB on one line) shows as its
// pieces with a line saying so; the file is left as it is, and once the
// note is short again the editor is back.
void TestAssistantPage::aLongNoteShowsAsText()
{
    Page p;
    // One byte per character, so the byte count and the text length can be compared directly. The
    // size is shown in millions of bytes: 3,000,000 gives 3.0 MB, where units of 1024 × 1024 would
    // give 2.9.
    const QByteArray longNote(3'000'000, 'p');
    QFile file(p.memory.filePath(QString::fromLatin1(Memory::projectFile)));
    // Written past Memory and closed before the page opens, so the whole note is on disk when it
    // is first read.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(longNote) == longNote.size());
    file.close();
    MemoryNotes& notes = *p.open().notes();
    QVERIFY(notes.profilePieces().isEmpty());
    QVERIFY(notes.profileTooLong().isEmpty());
    // Joined together, the pieces give back the full note, so nothing is cut from what is shown.
    QCOMPARE(notes.projectPieces().join(QString()), QString::fromLatin1(longNote));
    QCOMPARE(notes.projectTooLong(), QStringLiteral("This note is too long to edit here (3.0 MB)."));
    QCOMPARE(p.memory.readProject().size(), longNote.size());
    // Another writer makes it short: an editor again.
    p.memory.writeProject(QStringLiteral("Shipping 2.0"));
    QVERIFY(notes.projectPieces().isEmpty());
    QVERIFY(notes.projectTooLong().isEmpty());
    QCOMPARE(notes.project(), QStringLiteral("Shipping 2.0"));
}

// Forgetting removes the recorded conversation and leaves the written notes alone. The second call
// finds no file and no open question, and must pass quietly.
void TestAssistantPage::forgettingTwiceIsHarmless()
{
    Page p;
    // Recording an exchange creates the conversation file, so that there is something to forget.
    p.memory.record(QStringLiteral("What's up?"), QStringLiteral("Not much."), std::nullopt, std::nullopt, std::nullopt);
    QVERIFY(QFileInfo::exists(p.memory.filePath(QString::fromLatin1(Memory::conversationFile))));
    MemoryNotes& notes = *p.open().notes();
    notes.editProfile(QStringLiteral("tea"));
    notes.setConfirmForget(true);
    notes.forget();
    // Carrying out the request also closes the question, so the page doesn't ask again.
    QVERIFY(!notes.confirmForget());
    QVERIFY(!QFileInfo::exists(p.memory.filePath(QString::fromLatin1(Memory::conversationFile))));
    notes.forget();
    QCOMPARE(p.memory.readProfile(), QStringLiteral("tea"));
    QCOMPARE(notes.profile(), QStringLiteral("tea"));
}

// Written out instead of using one of Qt's test macros, because the mounts must be entered before
// the application object exists. aReadOnlyFolderWarns relies on them.
int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    // No window is needed, but the event loop is: network replies, delayed rebuilds and timed
    // waits all run on it.
    QCoreApplication app(argc, argv);
    TestAssistantPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_assistantpage.moc"
