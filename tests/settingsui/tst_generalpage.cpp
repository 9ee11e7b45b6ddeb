// The General page over a real store: the language line by its check,
// checks that finish out of order, the key caps of each trigger, the
// engines, the spoken languages in two locales, launching at login in a
// temp autostart folder (read back by desktop-file-validate), and the
// microphones of a private sound server as they come and go.

#include "MapField.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "StoreFixture.h"

#include "dictation/KeyCaps.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "settingsui/GeneralPageModel.h"
#include "settingsui/LanguageNames.h"
#include "store/Preferences.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "kit/SignalWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace vimsel;

// Lets a test column hold an optional key, since Qt Test keeps its data by meta type. The macro
// has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(std::optional<TriggerKey>)

namespace {

// A language check the test answers by hand, in any order.
class Checks : public QObject {
    Q_OBJECT
public:
    // Holds the ids in the order they were asked for, repeats included, so a retry of the same
    // language shows as a second entry.
    QStringList asked;
    // Takes the id by value, so the coroutine keeps its own copy while it is suspended. A QCoro
    // task starts running when it is called, so the id is in the list before the caller gets the
    // task back.
    QCoro::Task<QString> prepare(QString localeID)
    {
        asked << localeID;
        // One signal answers every check waiting on this object, which is why a test that needs
        // separate answers uses two objects. A wait that ends without a value gives an empty
        // string, the same as ready.
        co_return (co_await waitForSignal(this, &Checks::answered)).value_or(QString());
    }
Q_SIGNALS:
    // The error of the waiting check; empty: ready.
    void answered(QString error);
};

// The page model is declared last and so destroyed first, while the store, the preferences and the
// callbacks it was given still exist.
struct Fixture {
    test::StoreFixture files;
    std::unique_ptr<Store> opened = files.open();
    Store& store = *opened;
    Preferences& preferences = files.preferences;
    QList<SettingsNavigation::Tab> shown;
    // The callbacks and the audio pointer are read when open() runs. A test has to set them before
    // that call, because setting them later does not reach a page already open.
    std::function<QCoro::Task<QString>(QString)> prepare;
    std::function<QCoro::Task<QStringList>()> languages;
    platform::AudioDeviceService* audio = nullptr;
    std::function<QList<AudioDevice>()> microphones = [] { return QList<AudioDevice>(); };
    // Lies in the fixture's temp folder, so switching launch at login on and off does not touch
    // the real session.
    QString autostart = files.folder.file("config/autostart/vimsel.desktop");
    std::unique_ptr<GeneralPageModel> model;

    // Builds a page from the current field values and replaces the one before it. A reference
    // returned by an earlier call is dead after the next one, so a test that opens several pages
    // has to use the newest reference.
    GeneralPageModel& open(const QLocale& locale = QLocale(QStringLiteral("en_US")))
    {
        GeneralPageModel::Inputs in;
        in.store = &store;
        in.audio = audio;
        in.microphones = microphones;
        in.languages = languages;
        in.prepare = prepare;
        in.autostartPath = autostart;
        in.autostartContents = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vimsel\nExec=/usr/bin/vimsel %u\n"
                                              "MimeType=x-scheme-handler/vimsel;\n");
        // Stands in for opening the settings window: it records the requested tab. It captures
        // this, so the fixture has to stay where it is for as long as the page lives.
        in.showSettings = [this](SettingsNavigation::Tab tab) { shown << tab; };
        in.locale = locale;
        model = std::make_unique<GeneralPageModel>(std::move(in));
        return *model;
    }
    // Changes a copy and stores it whole through setSettings, the same path a page's own writes
    // end in. Called before open(), it sets what the page starts with.
    void edit(const std::function<void(Settings&)>& change)
    {
        Settings settings = store.settings();
        change(settings);
        store.setSettings(settings);
    }
};

// Turns a line of key caps and words into plain strings that can be compared, with brackets around
// the keys. A Right Super cap, the word "or" and a Right Alt cap become "[Right Super]", "or",
// "[Right Alt]".
QStringList parts(const QVariantList& line)
{
    QStringList out;
    for (const QVariant& part : line) {
        const QVariantMap map = part.toMap();
        out << (map.contains(QStringLiteral("key")) ? QStringLiteral("[") + map.value(QStringLiteral("key")).toString()
                                                          + QStringLiteral("]")
                                                    : map.value(QStringLiteral("word")).toString());
    }
    return out;
}

// Reads what would be stored for a choice, while titles() below reads what the user sees. The
// tests use one or the other depending on which of the two matters.
QStringList values(const QVariantList& options)
{
    return test::mapField(options, QStringLiteral("value"));
}

QStringList titles(const QVariantList& options)
{
    return test::mapField(options, QStringLiteral("title"));
}

} // namespace

class TestGeneralPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void languageLine_data();
    void languageLine();
    void laterLanguageCheckWins();
    void languagesByName();
    void keyCaps_data();
    void keyCaps();
    void enginesAndSpokenLanguage();
    void spokenLanguages_data();
    void spokenLanguages();
    void switchesWriteTheirFields();
    void launchAtLogin();
    void microphonesFollowTheServer();
};

// The line under "Language (on-device)" by the check's state.
void TestGeneralPage::languageLine_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("ready");
    // The test body compares this row's name to decide whether to start a check, so the name is
    // part of the logic. Renaming the row would make it start one.
    QTest::newRow("no check") << QString() << false << "The language the on-device transcriber listens for." << false
                              << false;
    // Differs from the row above in its name and its expected text: here a check starts and stays
    // unanswered, so the line must say what is being downloaded.
    QTest::newRow("checking") << QString() << false << "Downloading the German (Germany) speech model\u2026" << false
                              << false;
    QTest::newRow("ready") << QString() << true << "The speech model for this language is on this computer." << false
                           << true;
    // The check's own message is put behind a fixed sentence. This is the one row with a warning,
    // so it alone reaches the retry part of the test.
    QTest::newRow("failed") << "No model here." << true << "Couldn't download the model. No model here." << true
                            << false;
}

void TestGeneralPage::languageLine()
{
    QFETCH(QString, error);
    QFETCH(bool, answer);
    Fixture f;
    Checks checks;
    // Set before open(), which copies the callback into the page.
    f.prepare = [&checks](QString id) { return checks.prepare(id); };
    GeneralPageModel& page = f.open();
    if (QByteArray(QTest::currentDataTag()) != "no check") {
        page.setLocale(QStringLiteral("de-DE"));
        // The new language is added behind the one that was in use, and this happens at once,
        // before the check has answered.
        QCOMPARE(f.store.settings().favoriteLocaleIDs, (QStringList{"en-US", "de-DE"}));
    }
    if (answer) {
        // Has to come after setLocale(): a signal sent while nothing waits for it is lost, and the
        // page would stay at downloading.
        Q_EMIT checks.answered(error);
        // The answer passes through coroutines, so the test runs the event loop until the status
        // has moved on and does not read it right away.
        QTRY_VERIFY_WITH_TIMEOUT(page.languageStatus() != QString::fromUtf8(GeneralPageModel::downloading), 20000);
    }
    QTEST(page.languageDetail(), "detail");
    QTEST(page.languageWarning(), "warning");
    QTEST(page.languageReady(), "ready");
    if (page.languageWarning()) {
        // "Try again" checks the stored language, favourites untouched.
        page.retryLanguage();
        QCOMPARE(checks.asked, (QStringList{"de-DE", "de-DE"}));
        // Read without running the event loop, so the retry has to show the downloading text
        // immediately.
        QCOMPARE(page.languageStatus(), QStringLiteral("Downloading speech model\u2026"));
        QCOMPARE(f.store.settings().favoriteLocaleIDs, (QStringList{"en-US", "de-DE"}));
    }
}

// Two changes in a row: the first check's late answer is dropped, only the
// second writes.
void TestGeneralPage::laterLanguageCheckWins()
{
    Fixture f;
    Checks first;
    Checks second;
    int calls = 0;
    // The first call goes to one object and every later call to the other, so the two checks can
    // be answered in reverse order. The call made for German further down also lands on the second
    // object.
    f.prepare = [&](QString id) { return (calls++ == 0 ? first : second).prepare(id); };
    GeneralPageModel& page = f.open();
    page.setLocale(QStringLiteral("fr-FR"));
    page.setLocale(QStringLiteral("en-US"));
    // Going back to en-US does not list it twice: it was already a favourite, so two changes leave
    // two entries.
    QCOMPARE(f.store.settings().favoriteLocaleIDs, (QStringList{"en-US", "fr-FR"}));
    Q_EMIT second.answered(QString());
    QTRY_COMPARE_WITH_TIMEOUT(page.languageStatus(), QStringLiteral("Ready"), 20000);
    // The older check answers last, with an error. Taking it would replace "Ready" with a warning
    // about a language that is no longer chosen.
    Q_EMIT first.answered(QStringLiteral("No French model."));
    // Gives the late answer its chance to arrive. Without this the next check could pass merely
    // because nothing had been delivered yet.
    QCoreApplication::processEvents();
    QCOMPARE(page.languageStatus(), QStringLiteral("Ready"));
    QCOMPARE(f.store.settings().localeID, QStringLiteral("en-US"));
    // A page gone while its check runs takes the answer nowhere.
    page.setLocale(QStringLiteral("de-DE"));
    // The German check is still waiting when the page is destroyed. The answer is then sent and
    // processed, and the test passes if nothing reaches for the page that is gone.
    f.model.reset();
    Q_EMIT second.answered(QString());
    QCoreApplication::processEvents();
}

// The on-device languages by their names in the user's language; the
// stored one alone until they are known; a stored one not offered is
// never rewritten.
void TestGeneralPage::languagesByName()
{
    Fixture f;
    // A language that the list below does not offer, set before the page opens, so an automatic
    // correction to an offered one would show.
    f.edit([](Settings& s) { s.localeID = QStringLiteral("xx-YY"); });
    QObject gate;
    bool released = false;
    f.languages = [&]() -> QCoro::Task<QStringList> {
        // The flag lets a call made after the release go straight on. Without it such a call would
        // wait for a name change that has already happened.
        if (!released)
            co_await waitForSignal(&gate, &QObject::objectNameChanged);
        co_return QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-US"), QStringLiteral("de-DE")};
    };
    GeneralPageModel& page = f.open();
    QCOMPARE(values(page.languageOptions()), QStringList{QStringLiteral("xx-YY")});
    released = true;
    // Setting a new object name sends objectNameChanged, which wakes the waiting list. The flag
    // has to be set first, as above.
    gate.setObjectName(QStringLiteral("go"));
    // The list arrives as French, English, German and is shown sorted by name. The stored xx-YY is
    // not among the choices now, yet the checks below find it still selected and stored.
    QTRY_COMPARE_WITH_TIMEOUT(titles(page.languageOptions()),
             (QStringList{"English (United States)", "French (France)", "German (Germany)"}), 20000);
    QCOMPARE(page.localeID(), QStringLiteral("xx-YY"));
    QCOMPARE(f.store.settings().localeID, QStringLiteral("xx-YY"));
}

void TestGeneralPage::keyCaps_data()
{
    QTest::addColumn<TriggerKey>("trigger");
    QTest::addColumn<std::optional<TriggerKey>>("alternate");
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<QStringList>("command");
    // Has the column's exact type. Qt Test compares the type of each value with its column, so a
    // bare std::nullopt would not do.
    const std::optional<TriggerKey> none;
    // A trigger on Ctrl gets Alt as its command key, while the triggers on Alt and Super get Ctrl,
    // so the second key differs from the first.
    QTest::newRow("fn") << TriggerKey::fn << none << QStringList{"[Right Ctrl]"}
                        << QStringList{"[Right Ctrl]", "[Alt]"};
    QTest::newRow("fn + Ctrl") << TriggerKey::fnControl << none << QStringList{"[Right Ctrl]"}
                               << QStringList{"[Right Ctrl]", "[Alt]"};
    QTest::newRow("Right Ctrl") << TriggerKey::rightControl << none << QStringList{"[Right Ctrl]"}
                                << QStringList{"[Right Ctrl]", "[Alt]"};
    QTest::newRow("Right Alt") << TriggerKey::rightOption << none << QStringList{"[Right Alt]"}
                               << QStringList{"[Right Alt]", "[Ctrl]"};
    QTest::newRow("same alternate") << TriggerKey::rightOption << std::optional(TriggerKey::rightOption)
                                    << QStringList{"[Right Alt]"} << QStringList{"[Right Alt]", "[Ctrl]"};
    // The line for dictation names both keys, joined by "or". The line for commands is built from
    // the main trigger and leaves the alternate out.
    QTest::newRow("other alternate") << TriggerKey::rightCommand << std::optional(TriggerKey::rightOption)
                                     << QStringList{"[Right Super]", "or", "[Right Alt]"}
                                     << QStringList{"[Right Super]", "[Ctrl]"};
    // fn stands in as Right Ctrl: the two name one key.
    QTest::newRow("alternate on the same key") << TriggerKey::fn << std::optional(TriggerKey::rightControl)
                                               << QStringList{"[Right Ctrl]"}
                                               << QStringList{"[Right Ctrl]", "[Alt]"};
}

void TestGeneralPage::keyCaps()
{
    QFETCH(TriggerKey, trigger);
    QFETCH(std::optional<TriggerKey>, alternate);
    Fixture f;
    f.edit([&](Settings& s) {
        s.triggerKey = trigger;
        s.alternateTriggerKey = alternate;
    });
    GeneralPageModel& page = f.open();
    QTEST(parts(page.keyLine()), "line");
    QTEST(parts(page.commandKeyLine()), "command");
    // Calls the shared function directly with a leading word, which the page's own line does not
    // have. The word has to come before the first key cap.
    QCOMPARE(parts(KeyLinePart::toVariant(dictationKeyLineParts(f.store.settings(), QStringLiteral("Hold")))).first(),
             QStringLiteral("Hold"));
    // The page does not open the tab itself but asks through the callback, which the fixture
    // records.
    page.openShortcuts();
    QCOMPARE(f.shown, QList<SettingsNavigation::Tab>{SettingsNavigation::Tab::shortcuts});
}

void TestGeneralPage::enginesAndSpokenLanguage()
{
    Fixture f;
    GeneralPageModel& page = f.open();
    QCOMPARE(titles(page.engineOptions()), (QStringList{"On-device", "Vimsel Cloud"}));
    QCOMPARE(titles(page.cleanupOptions()), (QStringList{"Vimsel AI", "Basic (no AI)"}));
    QCOMPARE(titles(page.commandOptions()), QStringList{"Vimsel AI"});
    QVERIFY(!page.spokenLanguageShown());
    QCOMPARE(page.engineDetail(), QStringLiteral("Free, private and instant. Choose one language."));
    page.setTranscriptionEngine(QStringLiteral("cloudWhisper"));
    QVERIFY(page.spokenLanguageShown());
    QCOMPARE(page.engineDetail(), QStringLiteral("100+ languages with auto-detect, even mixed in one sentence."));
    QCOMPARE(titles(page.spokenLanguageOptions()).first(), QStringLiteral("Auto-detect"));
    // The auto-detect entry plus the 100 languages that LanguageNames::spokenLanguages() returns.
    QCOMPARE(page.spokenLanguageOptions().size(), 101);
    page.setWhisperLanguage(QStringLiteral("de"));
    page.setTranscriptionEngine(QStringLiteral("apple"));
    QVERIFY(!page.spokenLanguageShown());
    // Going back to the on-device engine hides the spoken language but keeps the choice, so it is
    // there again when the cloud engine is next picked.
    QCOMPARE(f.store.settings().whisperLanguage, QStringLiteral("de"));
    page.setCleanupEngine(QStringLiteral("basic"));
    QCOMPARE(f.store.settings().cleanupEngine, CleanupEngineKind::basic);
    QCOMPARE(page.cleanupDetail(), QStringLiteral("Removes filler words and fixes spacing only."));
    page.setCommandEngine(QStringLiteral("vimsel"));
    QCOMPARE(f.store.settings().commandEngine, CleanupEngineKind::vimsel);
    // Unknown values change nothing.
    page.setCleanupEngine(QStringLiteral("bogus"));
    QCOMPARE(f.store.settings().cleanupEngine, CleanupEngineKind::basic);
}

void TestGeneralPage::spokenLanguages_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("german");
    QTest::newRow("en_US") << "en_US" << "German";
    QTest::newRow("de_DE") << "de_DE" << "Deutsch";
}

void TestGeneralPage::spokenLanguages()
{
    QFETCH(QString, locale);
    const QList<std::pair<QString, QString>> pairs = LanguageNames::spokenLanguages(QLocale(locale));
    QCOMPARE(pairs.size(), 100);
    QString german;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // Asks that no name sorts before the one ahead of it, so equal names would pass. The
        // comparison is QString's own, by character code, not by the sorting rules of the locale.
        if (i > 0)
            QVERIFY2(!(pairs.at(i).second < pairs.at(i - 1).second), qPrintable(pairs.at(i).second));
        if (pairs.at(i).first == QLatin1String("de"))
            german = pairs.at(i).second;
    }
    // If the list had no "de" code the string would still be empty, and the comparison would fail.
    QTEST(german, "german");
    // A code ICU cannot name shows as itself.
    QCOMPARE(LanguageNames::titleOf(QStringLiteral("qqq"), QLocale(locale)), QStringLiteral("qqq"));
}

void TestGeneralPage::switchesWriteTheirFields()
{
    Fixture f;
    GeneralPageModel& page = f.open();
    QCOMPARE(page.switches().value(QStringLiteral("whisperMode")).toBool(), false);
    // Flips each switch by name and reads it back through the page, starting from whatever it was,
    // so the loop needs no table of defaults.
    for (const char* name :
         {"liveCaptions", "duckMedia", "whisperMode", "playSounds", "smartSpacing", "restoreClipboard", "keepHistory"}) {
        const bool was = page.switches().value(QLatin1String(name)).toBool();
        page.setSwitch(QLatin1String(name), !was);
        QCOMPARE(page.switches().value(QLatin1String(name)).toBool(), !was);
    }
    const Settings& s = f.store.settings();
    // Looks at the stored fields and not at the page, so a name tied to another switch's field
    // shows up. Whisper mode starts off and ends on, while the other six start on and end off.
    QVERIFY(!s.liveCaptions && !s.duckMedia && s.whisperMode && !s.playSounds && !s.smartSpacing
            && !s.restoreClipboard && !s.keepHistory);
}

void TestGeneralPage::launchAtLogin()
{
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("needs desktop-file-validate (scripts/install-deps)");
    Fixture f;
    GeneralPageModel& page = f.open();
    QVERIFY(!page.launchAtLogin());
    page.setLaunchAtLogin(true);
    QVERIFY(page.launchAtLogin());
    QVERIFY(!page.loginFailed());
    QProcess validate;
    // Runs while the entry is on disk, between switching on and switching off, so an outside tool
    // judges the file the page really wrote.
    validate.start(QStringLiteral("desktop-file-validate"), {f.autostart});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    page.setLaunchAtLogin(false);
    // Switching off deletes the entry and does not leave one marked as hidden.
    QVERIFY(!QFile::exists(f.autostart));
    QVERIFY(!page.launchAtLogin());

    // An entry marked hidden is off, as the session reads it.
    QFile hidden(f.autostart);
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.write("[Desktop Entry]\nType=Application\nName=Vimsel\nExec=vimsel\nHidden=true\n");
    // Closed before the next page opens, so that page finds the whole text on disk and not a part
    // still in the buffer.
    hidden.close();
    QVERIFY(!f.open().launchAtLogin());
    QVERIFY(QFile::remove(f.autostart));

    // A folder that cannot be made (a file stands in its place), and one
    // that cannot be written: a warning, and the switch shows what the
    // folder holds.
    const QString folder = QFileInfo(f.autostart).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    // An empty file now has the folder's name, so neither the folder nor an entry inside it can be
    // created. This fails for root as well, unlike the permission case below.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GeneralPageModel& blocked = f.open();
    blocked.setLaunchAtLogin(true);
    QVERIFY(blocked.loginFailed());
    QVERIFY(!blocked.launchAtLogin());
    // Clears the way again, so the folder can be created by the steps that follow.
    QVERIFY(QFile::remove(folder));
    // Root writes into a read-only folder all the same.
    if (geteuid() != 0) {
        QVERIFY(QDir().mkpath(folder));
        // Read and execute let the owner list and enter the folder, while the missing write right
        // stops new files in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        GeneralPageModel& locked = f.open();
        locked.setLaunchAtLogin(true);
        QVERIFY(locked.loginFailed());
        QVERIFY(!locked.launchAtLogin());
        // Gives the write right back. The last part of the test writes into this folder, and the
        // temp folder has to be removable at the end.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // The next change that works clears the warning.
    GeneralPageModel& again = f.open();
    // Run as root, the block above is skipped and the folder does not exist at this point, so the
    // page has to create it before it can write the entry.
    again.setLaunchAtLogin(true);
    QVERIFY(!again.loginFailed());
    QVERIFY(again.launchAtLogin());
}

void TestGeneralPage::microphonesFollowTheServer()
{
    // Declared first and so destroyed last: the device service and the page that depend on this
    // server are gone before it stops.
    test::PulseFixture pulse;
    if (!pulse.isRunning())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + pulse.errorString()));
    platform::PulseAudioDeviceService devices;
    // Makes the static AudioDevice calls answer from this service, which the microphones callback
    // below relies on.
    AudioDevice::install(&devices);
    Fixture f;
    f.audio = &devices;
    f.microphones = [] { return AudioDevice::inputDevices(); };
    f.edit([](Settings& s) { s.microphoneUID = QStringLiteral("gone_mic"); });
    GeneralPageModel& page = f.open();
    // The stored "gone_mic" does not appear among the choices: they list the system default and
    // what the server has now.
    QCOMPARE(titles(page.microphoneOptions()),
             (QStringList{"System default", QString::fromLatin1(test::PulseFixture::microphoneDescription)}));
    // A stored microphone not plugged in is kept as it is.
    QCOMPARE(page.microphoneUID(), QStringLiteral("gone_mic"));
    // A null sink brings a monitor source of its own with it. That gives the check for monitors
    // further down something to find if the page let them through.
    const int module = pulse.loadModule(QStringLiteral("module-null-sink"),
                                        QStringLiteral("sink_name=desk_sink sink_properties=device.description=Desk"));
    QVERIFY(module >= 0);
    const int source = pulse.loadModule(QStringLiteral("module-null-source"),
                                        QStringLiteral("source_name=desk_mic description=Desk_Mic"));
    QVERIFY(source >= 0);
    // The page is not told to refresh. The new source has to arrive as news from the server, which
    // takes a moment, hence the wait of up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(values(page.microphoneOptions()).contains(QStringLiteral("desk_mic")), 10000);
    // Monitors of outputs are never microphones.
    for (const QString& uid : values(page.microphoneOptions()))
        QVERIFY2(!uid.endsWith(QLatin1String(".monitor")), qPrintable(uid));
    page.setMicrophone(QStringLiteral("desk_mic"));
    QCOMPARE(f.store.settings().microphoneUID, QStringLiteral("desk_mic"));
    // Unloading the module is the equivalent of unplugging the microphone, and the choice has to
    // disappear without the page being opened again.
    QVERIFY(pulse.unloadModule(source));
    QTRY_VERIFY_WITH_TIMEOUT(!values(page.microphoneOptions()).contains(QStringLiteral("desk_mic")), 10000);
    // The page goes first, so it cannot ask for microphones once the service is taken out. The
    // service is a local of this test, so the static pointer must not keep it after the end.
    f.model.reset();
    AudioDevice::install(nullptr);
}

QTEST_GUILESS_MAIN(TestGeneralPage)

#include "tst_generalpage.moc"
