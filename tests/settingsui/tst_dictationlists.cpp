// The Modes, Style, Dictionary and Snippets pages over a real store in a
// temp folder: where entries go, what removing by id drops, the forced
// mode, the rules' styles through Store::appStyle, and the running apps
// each "Add app…" menu offers (a listed window list, real desktop entries).

#include "FakeWindowList.h"
#include "MapField.h"
#include "StoreFixture.h"

#include "kit/DesktopApps.h"
#include "settingsui/DictionaryPageModel.h"
#include "settingsui/ModesPageModel.h"
#include "settingsui/RunningAppChoices.h"
#include "settingsui/SnippetsPageModel.h"
#include "settingsui/StylePageModel.h"
#include "store/Preferences.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// Members are built in declaration order and destroyed in reverse. The store opens from files, the
// two references point into objects declared above them, and the store is gone before its folder
// is. A page model declared after the fixture in a test dies first, so it does not outlive the
// store it points to.
struct Fixture {
    test::StoreFixture files;
    std::unique_ptr<Store> opened = files.open();
    Store& store = *opened;
    Preferences& preferences = files.preferences;
    test::FakeWindowList windows;

    // Works on a copy of the settings and hands the whole copy back through setSettings, so an
    // open page sees the change the way it sees one made elsewhere in the app. Changing
    // store.settings() in place would skip that path.
    void edit(const std::function<void(Settings&)>& change)
    {
        Settings settings = store.settings();
        change(settings);
        store.setSettings(settings);
    }
    // Appends straight to the fake list and raises no signal here, so the tests add their windows
    // before they ask a page for its choices. The defaults describe an ordinary taskbar window of
    // another process. An app's own window, a dock or a toolkit id has to be asked for.
    void window(const QString& wmClass, qint64 pid = 4242, bool taskbar = true, const QString& toolkit = {})
    {
        platform::WindowList::Client client;
        // Counts from 1, so no window has id 0. The ids stay distinct because the list grows and
        // the tests take nothing out of it.
        client.id = quint64(windows.managed.clients.size() + 1);
        client.pid = pid;
        client.appID = wmClass;
        client.toolkitID = toolkit;
        client.taskbar = taskbar;
        windows.managed.clients.push_back(client);
    }
};

// Returns a copy of the row's map, a snapshot that later edits to the list do not change. The
// index must be in range, so the tests know the row count before they call it.
QVariantMap row(const SettingsItemList& list, int i)
{
    return list.items().at(i);
}

QStringList names(const QVariantList& choices)
{
    return test::mapField(choices, QStringLiteral("name"));
}

QStringList optionTitles(const QVariantList& options)
{
    return test::mapField(options, QStringLiteral("title"));
}

} // namespace

class TestDictationLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dictionaryAddsAtTheFront_data();
    void dictionaryAddsAtTheFront();
    void dictionaryRowsAndRemoval();
    void dictionaryRowEditKeepsOtherRows();
    void snippetsForm_data();
    void snippetsForm();
    void snippetsListAndRemoval();
    void modesPickerAndForcedRow();
    void modesCardsAndApps();
    void styleCardsAndRules();
    void wordForWordIsAPreference();
    void rulesMatchLinuxIds();
    void runningAppsOrderAndExclusions();

private:
    // A member rather than a local of initTestCase: the environment variables set there point into
    // this folder, so it has to last until the final test has run.
    QTemporaryDir m_apps;
};

// Qt Test runs this once, before the other tests. It gives them a fixed set of three desktop
// entries in place of whatever the machine has installed, so expected names and ids do not depend
// on the computer.
void TestDictationLists::initTestCase()
{
    // Desktop entries the names and ids come from.
    const QString folder = m_apps.filePath(QStringLiteral("applications"));
    QVERIFY(QDir().mkpath(folder));
    // The file closes when the lambda returns, which puts its contents on disk before anything
    // looks for the entry.
    const auto entry = [&](const QString& id, const QString& body) {
        QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=true\n" + body.toUtf8());
    };
    // The three entries cover different matches. Slack's id and window class differ in case alone,
    // the text editor names no class and is found by its id, and firefox has a lower-case name
    // that shows whether sorting ignores case.
    entry(QStringLiteral("slack"), QStringLiteral("Name=Slack\nStartupWMClass=Slack\n"));
    entry(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Name=Text Editor\n"));
    entry(QStringLiteral("firefox-esr"), QStringLiteral("Name=firefox\nStartupWMClass=Firefox-esr\n"));
    qputenv("XDG_DATA_DIRS", m_apps.path().toUtf8());
    // This folder is not created, so the user's own desktop entries stay out of the lists as well.
    qputenv("XDG_DATA_HOME", m_apps.filePath(QStringLiteral("none")).toUtf8());
    DesktopApps::forget();
}

void TestDictationLists::dictionaryAddsAtTheFront_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("soundsLike");
    QTest::addColumn<bool>("adds");
    QTest::addColumn<QString>("storedTerm");
    QTest::addColumn<QString>("storedSoundsLike");
    // The sounds-like text is filled in here, which shows that it cannot make up for a blank term.
    // The two stored columns are not read for a refused row, because the test returns before it
    // compares them.
    QTest::newRow("blanks only") << " \t " << "x" << false << "" << "";
    // Blanks go from the ends alone: the spaces inside "zo dude ear, zodo" stay as typed.
    QTest::newRow("trimmed both") << "  Zodudir \t" << "\tzo dude ear, zodo  " << true << "Zodudir"
                                  << "zo dude ear, zodo";
    // Only spaces and tabs are blanks: a no-break space stays.
    QTest::newRow("no-break space kept") << "\u00a0OKRs" << "" << true << "\u00a0OKRs" << "";
}

void TestDictationLists::dictionaryAddsAtTheFront()
{
    QFETCH(QString, term);
    QFETCH(QString, soundsLike);
    QFETCH(bool, adds);
    Fixture f;
    // An entry already in the list makes the position visible: with an empty vocabulary, adding at
    // the front and adding at the end would look the same.
    VocabEntry old;
    old.term = QStringLiteral("Grandma");
    f.edit([&](Settings& s) { s.vocabulary = {old}; });
    DictionaryPageModel page(&f.store);
    page.setTerm(term);
    page.setSoundsLike(soundsLike);
    QCOMPARE(page.canAdd(), adds);
    // Called for refused input too, so add() has to check for itself and not lean on a button that
    // canAdd() disables.
    page.add();
    const QList<VocabEntry>& words = f.store.settings().vocabulary;
    if (!adds) {
        QCOMPARE(words.size(), 1);
        // Refused text stays in the form exactly as typed, blanks included, so the user can go on
        // editing it.
        QCOMPARE(page.term(), term);
        return;
    }
    QCOMPARE(words.size(), 2);
    QTEST(words.first().term, "storedTerm");
    QTEST(words.first().soundsLike, "storedSoundsLike");
    QVERIFY(!words.first().autoLearned);
    // The page remembers the new word by its id, not by its row. The two row checks below show
    // that the highlight follows that id and does not reach the older word.
    QCOMPARE(page.justAdded(), std::optional<QUuid>(words.first().id));
    QVERIFY(row(*page.words(), 0).value(QStringLiteral("justAdded")).toBool());
    QVERIFY(!row(*page.words(), 1).value(QStringLiteral("justAdded")).toBool());
    QVERIFY(page.term().isEmpty() && page.soundsLike().isEmpty());
    QCOMPARE(page.listTitle(), QStringLiteral("2 words"));
}

// Follows one list through its changes: two words added, one learned, one removed, one duplicated
// by id and removed again. It ends with the learned word alone, and every step starts from what
// the step before it left.
void TestDictationLists::dictionaryRowsAndRemoval()
{
    Fixture f;
    DictionaryPageModel page(&f.store);
    QCOMPARE(page.words()->count(), 0);
    QVERIFY(page.autoLearn());
    page.setTerm(QStringLiteral("Kubernetes"));
    page.add();
    QCOMPARE(page.listTitle(), QStringLiteral("1 word"));
    // The same term again is accepted as a second entry with an id of its own, so the list does
    // not merge equal terms.
    page.setTerm(QStringLiteral("Kubernetes"));
    page.add();
    QCOMPARE(f.store.settings().vocabulary.size(), 2);
    // Reading through the optional needs a value, which the add just above has set. New words go
    // to the front, so this is the id of row 0.
    const QUuid newest = *page.justAdded();
    // A learned word goes to the end and carries its flag.
    f.store.learnWord(QStringLiteral("Evodar"), QStringLiteral("ever dar"));
    QCOMPARE(page.words()->count(), 3);
    QCOMPARE(row(*page.words(), 2).value(QStringLiteral("term")).toString(), QStringLiteral("Evodar"));
    QVERIFY(row(*page.words(), 2).value(QStringLiteral("autoLearned")).toBool());
    // Removing the highlighted word gives no other row the highlight.
    page.remove(newest.toString(QUuid::WithoutBraces));
    // The id of the removed word stays remembered. That does no harm to the list, because no
    // remaining row has that id.
    QCOMPARE(page.justAdded(), std::optional<QUuid>(newest));
    QCOMPARE(page.words()->count(), 2);
    for (const QVariantMap& entry : page.words()->items())
        QVERIFY(!entry.value(QStringLiteral("justAdded")).toBool());
    // A stored file may hold one id twice: removing drops every copy.
    f.edit([](Settings& s) { s.vocabulary.append(s.vocabulary.first()); });
    QCOMPARE(page.words()->count(), 3);
    page.remove(f.store.settings().vocabulary.first().id.toString());
    QCOMPARE(page.listTitle(), QStringLiteral("1 word"));
    page.setAutoLearn(false);
    QVERIFY(!f.store.settings().autoLearnVocabulary);
    QCOMPARE(f.store.settings().vocabulary.first().term, QStringLiteral("Evodar"));
}

// Checks how a change reaches the view, not just what gets stored. A model reset or a newly
// inserted row makes a view build its items again, which would take the cursor out of the field
// being typed in.
void TestDictationLists::dictionaryRowEditKeepsOtherRows()
{
    Fixture f;
    f.edit([](Settings& s) {
        for (int i = 0; i < 3; ++i) {
            VocabEntry entry;
            entry.term = QStringLiteral("word %1").arg(i);
            // Marks the middle entry alone as learned, so the test can tell that editing its text
            // leaves the flag as it was.
            entry.autoLearned = i == 1;
            s.vocabulary << entry;
        }
    });
    DictionaryPageModel page(&f.store);
    // The spies start after the page has filled its list, so the counts below hold the edits and
    // nothing from the first load.
    QSignalSpy changedRows(page.words(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(page.words(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(page.words(), &QAbstractItemModel::rowsInserted);
    const QString id = row(*page.words(), 1).value(QStringLiteral("id")).toString();
    // Each keystroke is stored as typed, blanks and all.
    page.editTerm(id, QStringLiteral(" "));
    // The term goes from "word 1" to a blank and then to nothing. Both steps change the stored
    // text, so two notices are expected, and an emptied term does not remove the entry.
    page.editTerm(id, QString());
    QCOMPARE(f.store.settings().vocabulary.at(1).term, QString());
    QVERIFY(f.store.settings().vocabulary.at(1).autoLearned);
    QCOMPARE(changedRows.size(), 2);
    // The first two arguments of dataChanged are the top and bottom of the changed range. Both
    // being row 1 means that rows 0 and 2 were left out of the notice.
    for (const QList<QVariant>& change : changedRows) {
        QCOMPARE(change.at(0).toModelIndex().row(), 1);
        QCOMPARE(change.at(1).toModelIndex().row(), 1);
    }
    // Neither count can be negative, so a sum of zero proves that both are zero.
    QCOMPARE(reset.size() + inserted.size(), 0);
    // The trailing blank is kept, unlike in the form, where add() trims. Trimming on every
    // keystroke would swallow the space before the next word could be typed.
    page.editSoundsLike(id, QStringLiteral("wurd, werd "));
    QCOMPARE(f.store.settings().vocabulary.at(1).soundsLike, QStringLiteral("wurd, werd "));
}

// The two fields follow different rules. The trigger is judged after its outer blanks are cut,
// while the text merely has to be non-empty, so three spaces are refused as a trigger but accepted
// as text.
void TestDictationLists::snippetsForm_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("expansion");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("storedTrigger");
    QTest::newRow("trigger of spaces") << "   " << "text" << false << "";
    QTest::newRow("no text") << "my link" << "" << false << "";
    QTest::newRow("text of spaces") << "my link" << "   " << true << "my link";
    // Indentation and the final line break are part of what a snippet puts in, so they have to
    // survive although the trigger beside them is trimmed.
    QTest::newRow("trigger trimmed, text kept") << " \tmy address " << "  1 Main St\n  Springfield \n" << true
                                                << "my address";
}

void TestDictationLists::snippetsForm()
{
    QFETCH(QString, trigger);
    QFETCH(QString, expansion);
    QFETCH(bool, ready);
    Fixture f;
    SnippetsPageModel page(&f.store);
    page.setTrigger(trigger);
    page.setExpansion(expansion);
    QCOMPARE(page.ready(), ready);
    QCOMPARE(page.hint(), ready ? QStringLiteral("Say the phrase in any dictation and this text goes in.")
                                : QStringLiteral("Fill in both to add it."));
    // Runs in the refused cases as well: the store must still hold no snippet afterwards, whatever
    // the form contains.
    page.add();
    const QList<Snippet>& snippets = f.store.settings().snippets;
    QCOMPARE(snippets.size(), ready ? 1 : 0);
    if (!ready)
        return;
    QTEST(snippets.first().trigger, "storedTrigger");
    // Compared with the raw input, not with a column of its own, because the text is stored
    // without any change.
    QCOMPARE(snippets.first().expansion, expansion);
    QVERIFY(page.trigger().isEmpty() && page.expansion().isEmpty());
}

void TestDictationLists::snippetsListAndRemoval()
{
    Fixture f;
    SnippetsPageModel page(&f.store);
    QCOMPARE(page.snippets()->count(), 0);
    // Both snippets use one trigger, which is allowed. Their texts tell them apart, and "second"
    // at the front shows that the newest comes first.
    for (const char* text : {"first", "second"}) {
        page.setTrigger(QStringLiteral("my link"));
        page.setExpansion(QString::fromLatin1(text));
        page.add();
    }
    QCOMPARE(page.listTitle(), QStringLiteral("2 snippets"));
    QCOMPARE(f.store.settings().snippets.first().expansion, QStringLiteral("second"));
    const QString id = row(*page.snippets(), 0).value(QStringLiteral("id")).toString();
    // Editing a row may leave the trigger empty, though the form would not add such a snippet. The
    // row then shows a remove label with nothing between its quotes, so the label follows the
    // stored text.
    page.editTrigger(id, QString());
    QCOMPARE(f.store.settings().snippets.first().trigger, QString());
    QCOMPARE(row(*page.snippets(), 0).value(QStringLiteral("removeHelp")).toString(),
             QStringLiteral("Remove \u201c\u201d"));
    page.editExpansion(id, QStringLiteral(" a\n"));
    QCOMPARE(f.store.settings().snippets.first().expansion, QStringLiteral(" a\n"));
    page.remove(id);
    QCOMPARE(page.listTitle(), QStringLiteral("1 snippet"));
    // Replaces the list in a single write, from one snippet to 1500. The title must show the plain
    // number, without a thousands separator, and the model must hold every row.
    f.edit([](Settings& s) {
        s.snippets.clear();
        for (int i = 0; i < 1500; ++i)
            s.snippets << Snippet{QUuid::createUuid(), QStringLiteral("t%1").arg(i), QStringLiteral("x")};
    });
    QCOMPARE(page.listTitle(), QStringLiteral("1500 snippets"));
    QCOMPARE(page.snippets()->count(), 1500);
}

void TestDictationLists::modesPickerAndForcedRow()
{
    Fixture f;
    ModesPageModel page(&f.store, &f.windows);
    // Fresh settings: two switched-off modes, automatic only.
    QCOMPARE(page.modes()->count(), 2);
    QVERIFY(!page.empty());
    QCOMPARE(optionTitles(page.activeOptions()), QStringList{QStringLiteral("Automatic (by app)")});
    QCOMPARE(page.activeSelection(), QString());
    QVERIFY(!page.forced());

    // The test keeps the id, not the row number, because the same mode is switched, forced and
    // deleted below while the list around it changes.
    const QString bullets = row(*page.modes(), 1).value(QStringLiteral("id")).toString();
    // Switched-off modes are not offered as a forced choice, so switching this one on is what adds
    // the second option.
    page.setEnabled(bullets, true);
    QCOMPARE(optionTitles(page.activeOptions()),
             (QStringList{QStringLiteral("Automatic (by app)"), QStringLiteral("Always: Bullet notes")}));
    page.setActive(bullets);
    QVERIFY(page.forced());
    QCOMPARE(page.forcedLine(), QStringLiteral("Always using Bullet notes, in every app."));
    // No mode here lists the text editor among its apps, so getting Bullet notes for it shows that
    // the forced choice is what applies.
    QCOMPARE(f.store.settings().customMode(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Bullet notes"));

    // Switched off, the forced choice stays stored but nothing applies.
    page.setEnabled(bullets, false);
    // A mode counts as forced when its id is stored and the mode is also switched on. Keeping the
    // id lets the choice return by itself when the mode is switched on again.
    QVERIFY(!page.forced());
    QCOMPARE(page.activeSelection(), bullets);
    QVERIFY(!f.store.settings().customMode(QStringLiteral("org.gnome.TextEditor")));
    page.setEnabled(bullets, true);
    QVERIFY(page.forced());
    // Deleting the mode leaves its id in forcedModeID. The id then matches no mode, so the page
    // reads as automatic although the stored value is still set.
    page.deleteMode(bullets);
    QVERIFY(!page.forced());
    QCOMPARE(f.store.settings().forcedModeID, std::optional<QUuid>(QUuid(bullets)));

    page.newMode();
    // One mode was left after the deletion, so the new one lands behind it at row 1. It starts
    // switched on, unlike the two that fresh settings hold.
    const QVariantMap fresh = row(*page.modes(), 1);
    QCOMPARE(fresh.value(QStringLiteral("name")).toString(), QStringLiteral("New mode"));
    QVERIFY(fresh.value(QStringLiteral("enabled")).toBool());
    page.setActive(fresh.value(QStringLiteral("id")).toString());
    // Clears the stored id altogether, which switching off or deleting the mode does not do.
    page.backToAutomatic();
    QCOMPARE(f.store.settings().forcedModeID, std::nullopt);

    // Deletes row 0 twice because the list moves up after the first deletion. Asking for row 1 the
    // second time would be out of range.
    for (int i = 0; i < 2; ++i)
        page.deleteMode(row(*page.modes(), 0).value(QStringLiteral("id")).toString());
    QVERIFY(page.empty());
}

void TestDictationLists::modesCardsAndApps()
{
    Fixture f;
    f.window(QStringLiteral("Slack"));
    f.window(QStringLiteral("Firefox-esr"));
    ModesPageModel page(&f.store, &f.windows);
    const QString email = row(*page.modes(), 0).value(QStringLiteral("id")).toString();
    page.setEnabled(email, true);
    // Sorted without regard to case. Plain character order would put "Slack" first, since a
    // capital S comes before a small f.
    QCOMPARE(names(page.appChoices(email)), (QStringList{QStringLiteral("firefox"), QStringLiteral("Slack")}));
    // The menu hands over the desktop id "slack", while the window reports its class as "Slack".
    // The repeated call must not list the app twice, and the choices below must still see the
    // window as already taken.
    page.addApp(email, QStringLiteral("slack"));
    page.addApp(email, QStringLiteral("slack"));
    QCOMPARE(names(page.appChoices(email)), QStringList{QStringLiteral("firefox")});
    QCOMPARE(f.store.settings().customMode(QStringLiteral("slack"))->name, QStringLiteral("Polished email"));
    // A second enabled mode naming the same app comes later and loses.
    const QString bullets = row(*page.modes(), 1).value(QStringLiteral("id")).toString();
    page.setEnabled(bullets, true);
    // Both modes now name the app. The order of the modes decides, so Polished email at row 0 wins
    // until the app is removed from it.
    page.addApp(bullets, QStringLiteral("slack"));
    QCOMPARE(f.store.settings().customMode(QStringLiteral("slack"))->name, QStringLiteral("Polished email"));
    page.removeApp(email, QStringLiteral("slack"));
    QVERIFY(row(*page.modes(), 0).value(QStringLiteral("bundleIDs")).toStringList().isEmpty());
    QCOMPARE(f.store.settings().customMode(QStringLiteral("slack"))->name, QStringLiteral("Bullet notes"));
    page.rename(email, QString());
    page.setInstructions(email, QStringLiteral(" Translate to English "));
    QCOMPARE(f.store.settings().customModes.first().name, QString());
    QCOMPARE(f.store.settings().customModes.first().instructions, QStringLiteral(" Translate to English "));
}

void TestDictationLists::styleCardsAndRules()
{
    Fixture f;
    f.window(QStringLiteral("Slack"));
    // This app has no desktop entry in the temp folder, so the menu shows its window class as its
    // name.
    f.window(QStringLiteral("gnome-calculator"));
    StylePageModel page(&f.store, &f.preferences, &f.windows);
    QStringList cards;
    for (const QVariant& card : page.cards())
        cards << card.toMap().value(QStringLiteral("title")).toString();
    QCOMPARE(cards, (QStringList{"Formal", "Casual", "Very casual"}));
    QCOMPARE(page.defaultStyle(), QStringLiteral("casual"));
    QCOMPARE(page.rules()->count(), 2);
    QStringList rules;
    for (const QVariantMap& rule : page.rules()->items())
        rules << rule.value(QStringLiteral("appName")).toString() + QLatin1Char(' ')
                     + rule.value(QStringLiteral("style")).toString();
    QCOMPARE(rules, (QStringList{"Mail formal", "Slack casual"}));
    // Slack holds a rule by its macOS id: the menu leaves it out.
    QCOMPARE(names(page.appChoices()), QStringList{QStringLiteral("gnome-calculator")});

    page.setDefaultStyle(QStringLiteral("formal"));
    QCOMPARE(page.defaultStyle(), QStringLiteral("formal"));
    // Takes the first rule until none is left. The loop ends because each removal shortens the
    // list, so a removeRule() that ignored the id would keep it running.
    while (page.rules()->count() > 0)
        page.removeRule(row(*page.rules(), 0).value(QStringLiteral("id")).toString());
    QCOMPARE(page.emptyTitle(), QStringLiteral("Every app uses Formal."));
    QCOMPARE(names(page.appChoices()), (QStringList{QStringLiteral("gnome-calculator"), QStringLiteral("Slack")}));
    page.addRule(QStringLiteral("slack"), QStringLiteral("Slack"));
    // A new rule starts as casual even though the default was set to formal above, so it does not
    // copy the default.
    QCOMPARE(f.store.settings().appStyles.last().style, WritingStyle::casual);
    QCOMPARE(f.store.settings().appStyles.last().appName, QStringLiteral("Slack"));
    page.setRuleStyle(row(*page.rules(), 0).value(QStringLiteral("id")).toString(), QStringLiteral("veryCasual"));
    QCOMPARE(f.store.appStyle(QStringLiteral("slack")), WritingStyle::veryCasual);
    QCOMPARE(f.store.appStyle(QStringLiteral("org.gnome.TextEditor")), WritingStyle::formal);
}

// This switch lives in Preferences and not in Settings. Changing it has to send one preferences
// notice and no settings notice, so code that waits for settingsChanged will not hear of it.
void TestDictationLists::wordForWordIsAPreference()
{
    Fixture f;
    StylePageModel page(&f.store, &f.preferences, &f.windows);
    QVERIFY(!page.wordForWord());
    QSignalSpy notices(&f.store, &Store::preferencesChanged);
    QSignalSpy settingsWrites(&f.store, &Store::settingsChanged);
    page.setWordForWord(true);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(settingsWrites.size(), 0);
    QVERIFY(f.preferences.boolValue(QStringLiteral("dictateWordForWord")));
    // A second page over the same preferences shows that the value was stored and not just
    // remembered by the first page.
    StylePageModel again(&f.store, &f.preferences, &f.windows);
    QVERIFY(again.wordForWord());
}

void TestDictationLists::rulesMatchLinuxIds()
{
    Fixture f;
    // The default rules keep their macOS ids and match the Linux apps.
    QCOMPARE(f.store.appStyle(QStringLiteral("slack")), WritingStyle::casual);
    QCOMPARE(f.store.appStyle(QStringLiteral("com.slack.Slack")), WritingStyle::casual);
    // The formal results are the telling ones: the default is casual, so formal can come from
    // nothing but the Mail rule matching these ids.
    QCOMPARE(f.store.appStyle(QStringLiteral("thunderbird")), WritingStyle::formal);
    QCOMPARE(f.store.appStyle(QStringLiteral("org.gnome.Evolution")), WritingStyle::formal);
    QCOMPARE(f.store.appStyle(QStringLiteral("org.gnome.TextEditor")), WritingStyle::casual);
    QCOMPARE(f.store.appStyle(std::nullopt), WritingStyle::casual);
    // Two rules for one app: the first decides.
    f.edit([](Settings& s) {
        // The two rules name one app by different ids and ask for different styles, so the result
        // shows which was found first.
        s.appStyles = {AppStyleRule{QUuid::createUuid(), "com.tinyspeck.slackmacgap", "Slack", WritingStyle::formal},
                       AppStyleRule{QUuid::createUuid(), "slack", "Slack", WritingStyle::veryCasual}};
    });
    QCOMPARE(f.store.appStyle(QStringLiteral("slack")), WritingStyle::formal);
    // A rule or mode added from the menu holds the desktop id; a take sees
    // the window's class, which that entry names as its StartupWMClass.
    f.edit([](Settings& s) {
        s.appStyles = {AppStyleRule{QUuid::createUuid(), "slack", "Slack", WritingStyle::veryCasual}};
        CustomMode mode;
        mode.name = QStringLiteral("Chat");
        // A mode that is switched off is passed over by customMode(), so without this line the
        // lookup below would have nothing to return.
        mode.enabled = true;
        mode.bundleIDs = {QStringLiteral("slack")};
        s.customModes = {mode};
    });
    QCOMPARE(f.store.appStyle(QStringLiteral("Slack")), WritingStyle::veryCasual);
    QCOMPARE(f.store.settings().customMode(QStringLiteral("Slack"))->name, QStringLiteral("Chat"));
    // Matching respects case: "SLACK" is neither the entry's id "slack" nor its class "Slack", so
    // the default casual applies and not the rule's very casual.
    QCOMPARE(f.store.appStyle(QStringLiteral("SLACK")), WritingStyle::casual);
}

void TestDictationLists::runningAppsOrderAndExclusions()
{
    Fixture f;
    f.window(QStringLiteral("zeal"));
    f.window(QStringLiteral("Slack"));
    f.window(QStringLiteral("Alpha"));
    f.window(QStringLiteral("alpha"));             // the same name, case aside: keeps the order
    f.window(QStringLiteral("Slack"));             // a second window of an app listed once
    f.window(QStringLiteral("Panel"), 77, false);  // a dock or skip-taskbar window
    // Has the test's own process id. The app must not offer itself, and the process id is what
    // gives it away.
    f.window(QStringLiteral("vimsel"), QCoreApplication::applicationPid());
    // The class "Gedit" matches no entry, but the toolkit id does, so the choice takes its id and
    // name from the text editor's entry.
    f.window(QStringLiteral("Gedit"), 88, true, QStringLiteral("org.gnome.TextEditor"));
    const QList<AppChoice> all = runningAppChoices(f.windows, {});
    QStringList ids;
    for (const AppChoice& choice : all)
        ids << choice.id + QLatin1Char('=') + choice.name;
    // Eight windows come down to five choices: the second Slack, the panel and the app's own
    // window drop out. An app without a desktop entry uses its window class as both id and name.
    QCOMPARE(ids, (QStringList{"Alpha=Alpha", "alpha=alpha", "slack=Slack", "org.gnome.TextEditor=Text Editor",
                               "zeal=zeal"}));
    // Held by a Linux id, or by the macOS id a rule keeps.
    QCOMPARE(runningAppChoices(f.windows, {QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("zeal")}).size(),
             3);
    QCOMPARE(runningAppChoices(f.windows, {QStringLiteral("org.gnome.TextEditor")}).size(), 4);
}

QTEST_GUILESS_MAIN(TestDictationLists)

#include "tst_dictationlists.moc"
