// The settings window's shell without drawing: the page table of facts,
// the sidebar's search, hover, badge and account card, and a page made
// afresh on every visit.

#include "FakeCloud.h"
#include "FakeSetupAccess.h"

#include "settingsui/SettingsSearch.h"
#include "settingsui/SettingsShellModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Tab = SettingsNavigation::Tab;

namespace {

// The results as "Label: Title, Title | …", "-" for the unlabelled group.
QString shown(const QString& query)
{
    // Flattens the results into one string, so a failed comparison prints groups, order and titles
    // at a glance. "mic" gives "This computer: General, Setup", and no result gives an empty
    // string.
    QStringList groups;
    for (const SettingsNavigation::Group& group : SettingsSearch::results(query)) {
        QStringList titles;
        for (const Tab tab : group.tabs)
            titles << SettingsNavigation::title(tab);
        // The choice of label needs its parentheses, since both << and + bind tighter than ?:.
        groups << (group.label.isEmpty() ? QStringLiteral("-") : group.label) + QStringLiteral(": ") +
                      titles.join(QStringLiteral(", "));
    }
    return groups.join(QStringLiteral(" | "));
}

// Fills in the address only. It may be empty, which still makes a signed-in account.
CloudAccount account(const QString& email)
{
    CloudAccount signedIn;
    signedIn.email = email;
    return signedIn;
}

} // namespace

// Most tests build a SettingsNavigation, which holds the current tab, and put a sidebar or a shell
// model over it. The sidebar changes the tab through it and the shell follows it. The account and
// the permissions come from fakes, and a test that needs neither passes nullptr for them. The
// table tests take their rows from the slot of the same name ending in _data.
class TestSettingsShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachTab_data();
    void eachTab();
    void rawValues_data();
    void rawValues();
    void groupsHoldEveryPageButAccount();
    void search_data();
    void search();
    void returnGoesToTheFirstResult();
    void aLateExitNeverClearsANewerHover();
    void theBadgeCounts_data();
    void theBadgeCounts();
    void theAccountCard_data();
    void theAccountCard();
    void eachVisitMakesThePageAfresh();
};

void TestSettingsShell::eachTab_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("group");
    // The raw value doubles as the row's name, so a failure names its tab. In the group column an
    // empty text is the group without a label, while "none" means that no group holds the tab.
    const auto row = [](Tab tab, const char* raw, const char* title, const char* symbol, const char* group) {
        QTest::newRow(raw) << tab << raw << title << symbol << group;
    };
    row(Tab::home, "home", "Home", "house", "");
    row(Tab::library, "library", "Library", "square.on.square", "Saved");
    row(Tab::helpers, "helpers", "Helpers", "person.2", "Talk and jobs");
    row(Tab::account, "account", "Account", "person.crop.circle", "none");
    row(Tab::meetings, "meetings", "Meetings", "video", "Saved");
    row(Tab::general, "general", "General", "gearshape", "This computer");
    row(Tab::assistant, "assistant", "Assistant", "bubble.left", "Talk and jobs");
    row(Tab::shortcuts, "shortcuts", "Shortcuts", "keyboard", "This computer");
    row(Tab::skills, "skills", "Skills", "graduationcap", "Talk and jobs");
    row(Tab::routines, "routines", "Routines", "calendar", "Talk and jobs");
    row(Tab::connectors, "connectors", "Connectors", "powerplug.portrait", "Talk and jobs");
    row(Tab::style, "style", "Style", "character", "Writing");
    row(Tab::modes, "modes", "Modes", "slider.horizontal.3", "Writing");
    row(Tab::dictionary, "dictionary", "Dictionary", "book.closed", "Writing");
    row(Tab::snippets, "snippets", "Snippets", "text.badge.plus", "Writing");
    row(Tab::history, "history", "History", "clock.arrow.circlepath", "Saved");
    // The one tab whose title is not its raw value with a capital: "permissions" is shown as
    // "Setup".
    row(Tab::permissions, "permissions", "Setup", "checkmark.shield", "This computer");
}

void TestSettingsShell::eachTab()
{
    QFETCH(Tab, tab);
    QFETCH(QString, raw);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(QString, group);
    QCOMPARE(SettingsNavigation::rawValue(tab), raw);
    // The raw value must lead back to the same tab.
    QCOMPARE(SettingsNavigation::fromRawValue(raw), std::optional(tab));
    QCOMPARE(SettingsNavigation::title(tab), title);
    QCOMPARE(SettingsNavigation::symbol(tab), symbol);
    // Stays "none" unless a group holds the tab, which keeps a tab in no group apart from one in
    // the unlabelled group.
    QString in = QStringLiteral("none");
    for (const SettingsNavigation::Group& g : SettingsNavigation::groups()) {
        if (g.tabs.contains(tab))
            in = g.label;
    }
    QCOMPARE(in, group);
    // Account is the one tab without search words, and it must have none.
    QCOMPARE(SettingsNavigation::keywords(tab).isEmpty(), tab == Tab::account);
    // The words have to be stored in lower case already.
    QCOMPARE(SettingsNavigation::keywords(tab), SettingsNavigation::keywords(tab).toLower());
}

void TestSettingsShell::rawValues_data()
{
    QTest::addColumn<QString>("raw");
    // Only raw values are looked up, so a title finds nothing, even one that is on screen.
    QTest::newRow("the Setup page's title") << "Setup";
    QTest::newRow("letter case counts") << "Home";
    QTest::newRow("outer space") << " home";
    QTest::newRow("empty") << "";
}

void TestSettingsShell::rawValues()
{
    QFETCH(QString, raw);
    QCOMPARE(SettingsNavigation::fromRawValue(raw), std::nullopt);
}

void TestSettingsShell::groupsHoldEveryPageButAccount()
{
    QList<Tab> grouped;
    for (const SettingsNavigation::Group& group : SettingsNavigation::groups())
        grouped << group.tabs;
    // Seventeen tabs less the account. Together with the count for each tab below, this rules out
    // a page listed twice or left out.
    QCOMPARE(grouped.size(), 16);
    QVERIFY(!grouped.contains(Tab::account));
    for (const Tab tab : SettingsNavigation::allTabs())
        QCOMPARE(grouped.count(tab), tab == Tab::account ? 0 : 1);
    // The unlabelled group comes first; it is the one that holds Home.
    QCOMPARE(SettingsNavigation::groups().first().label, QString());
}

void TestSettingsShell::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("shown");
    const QString all = QStringLiteral(
        "-: Home | Saved: Meetings, Library, History | Writing: Style, Modes, Dictionary, Snippets | "
        "Talk and jobs: Assistant, Skills, Connectors, Helpers, Routines | This computer: General, Shortcuts, Setup");
    QTest::newRow("nothing typed") << "" << all;
    // A query of nothing but spaces and tabs counts as empty and lists every group.
    QTest::newRow("spaces and tabs only") << " \t  " << all;
    QTest::newRow("mic") << "mic" << "This computer: General, Setup";
    QTest::newRow("record") << "record" << "Saved: Meetings | This computer: Shortcuts, Setup";
    QTest::newRow("word") << "word" << "-: Home | Writing: Style, Dictionary";
    QTest::newRow("setup by its title") << "SeTuP" << "This computer: Setup";
    QTest::newRow("permissions by its words") << "permissions" << "This computer: Setup";
    QTest::newRow("outer spaces") << "  mic\t" << "This computer: General, Setup";
    // The query is matched as one piece: "for word" is found, while "word per" in the next row is
    // not, as its words don't stand side by side.
    QTest::newRow("words together only") << "for word" << "Writing: Style";
    QTest::newRow("words apart") << "word per" << "";
    // Accents are not folded, so "ï" doesn't match "i".
    QTest::newRow("accents count") << "mïc" << "";
    // Spaces and tabs around the query are dropped, a line break is not, so this looks for "mic"
    // with the break and finds nothing.
    QTest::newRow("a line break is kept") << "mic\n" << "";
    QTest::newRow("zz") << "zz" << "";
    QTest::newRow("sign in") << "sign in" << "";
    QTest::newRow("account is never listed") << "account" << "";
}

void TestSettingsShell::search()
{
    QFETCH(QString, query);
    QFETCH(QString, shown);
    // The leading :: reaches the helper function, since the fetched column of the same name hides
    // it here.
    QCOMPARE(::shown(query), shown);
}

void TestSettingsShell::returnGoesToTheFirstResult()
{
    SettingsNavigation navigation;
    SettingsSidebarModel sidebar(navigation, nullptr, nullptr);
    sidebar.setQuery(QStringLiteral("record"));
    // Picks the first tab of the first group found; for "record" that is Meetings, under Saved.
    sidebar.submit();
    QCOMPARE(navigation.tab(), Tab::meetings);
    QCOMPARE(sidebar.query(), QStringLiteral("record"));
    // A page hidden by the search stays selected.
    navigation.setTab(Tab::style);
    QCOMPARE(sidebar.selected(), QStringLiteral("style"));
    // Counts groups, not pages: "record" finds three pages in two groups.
    QCOMPARE(sidebar.results().size(), 2);
    // Nothing found: Return does nothing, and the text is quoted as typed.
    sidebar.setQuery(QStringLiteral(" sign in "));
    sidebar.submit();
    QCOMPARE(navigation.tab(), Tab::style);
    QVERIFY(sidebar.results().isEmpty());
    // The message keeps the outer spaces, though the search itself ignores them.
    QCOMPARE(sidebar.nothing(), QStringLiteral("Nothing called \u201C sign in \u201D."));
    QVERIFY(sidebar.clearable());
    sidebar.clear();
    QVERIFY(!sidebar.clearable());
    QCOMPARE(sidebar.nothing(), QString());
    // A row and the card pick their page; the search stays.
    sidebar.setQuery(QStringLiteral("mic"));
    sidebar.pick(QStringLiteral("permissions"));
    QCOMPARE(navigation.tab(), Tab::permissions);
    sidebar.pick(QStringLiteral("account"));
    QCOMPARE(navigation.tab(), Tab::account);
    QCOMPARE(sidebar.query(), QStringLiteral("mic"));
}

void TestSettingsShell::aLateExitNeverClearsANewerHover()
{
    SettingsNavigation navigation;
    SettingsSidebarModel sidebar(navigation, nullptr, nullptr);
    // Counts real changes only, so an exit that is ignored must not add to it.
    QSignalSpy changes(&sidebar, &SettingsSidebarModel::hoveredChanged);
    sidebar.enter(QStringLiteral("home"));
    sidebar.enter(QStringLiteral("meetings"));
    // Moving between rows can report the new row's entry before the old row's exit. An exit
    // therefore clears the hover only if it names the row that is hovered now.
    sidebar.leave(QStringLiteral("home"));
    QCOMPARE(sidebar.hovered(), QStringLiteral("meetings"));
    sidebar.leave(QStringLiteral("meetings"));
    QCOMPARE(sidebar.hovered(), QString());
    sidebar.enter(QStringLiteral("account"));
    QCOMPARE(sidebar.hovered(), QStringLiteral("account"));
    sidebar.leave(QStringLiteral("account"));
    sidebar.leave(QStringLiteral("account"));
    // Three entries and two exits that matched: the late exit from "home" and the second one from
    // "account" change nothing.
    QCOMPARE(changes.count(), 5);
}

void TestSettingsShell::theBadgeCounts_data()
{
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("bus");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    // Three things are off but the count is 2: with the bus off as well, the keys add nothing of
    // their own.
    QTest::newRow("nothing granted") << false << false << false << 2 << "2 permissions need you";
    QTest::newRow("only the bus off") << true << true << false << 1 << "1 permission need you";
    QTest::newRow("no microphone") << false << true << true << 1 << "1 permission need you";
    QTest::newRow("everything") << true << true << true << 0 << "0 permissions need you";
}

void TestSettingsShell::theBadgeCounts()
{
    QFETCH(bool, microphone);
    QFETCH(bool, keys);
    QFETCH(bool, bus);
    QFETCH(int, count);
    QFETCH(QString, label);
    test::FakeSetupAccess access;
    SettingsNavigation navigation;
    SettingsSidebarModel sidebar(navigation, nullptr, &access);
    // The first count is there before any tick; the fake starts with nothing granted.
    QCOMPARE(sidebar.needsYou(), 2);
    QSignalSpy changes(&sidebar, &SettingsSidebarModel::needsYouChanged);
    // Setting the fake's fields tells the sidebar nothing; the new state is read at the next tick.
    access.microphoneOn = microphone;
    access.keysOn = keys;
    access.busOn = bus;
    sidebar.tick();
    QCOMPARE(sidebar.needsYou(), count);
    QCOMPARE(sidebar.badgeLabel(), label);
    // An unchanged count is not stored again.
    sidebar.tick();
    // The count started at 2, so a row that ends at 2 reports no change, and the others report one
    // over both ticks.
    QCOMPARE(changes.count(), count == 2 ? 0 : 1);
    QCOMPARE(access.refreshes, 3); // on first draw, then each tick
}

void TestSettingsShell::theAccountCard_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("detail");
    QTest::newRow("signed out") << "" << false << "" << "Sign in to Vimsel" << "Signed out";
    QTest::newRow("signed in") << "ada@example.com" << true << "A" << "ada@example.com" << "";
    // The letter is the first character as a reader sees it. Here "e" and its combining accent are
    // two code points that must stay together and be capitalised together; taking one QChar would
    // lose the accent.
    QTest::newRow("a combining accent") << QString::fromUtf8("e\u0301mile@example.com") << true
                                        << QString::fromUtf8("E\u0301") << QString::fromUtf8("e\u0301mile@example.com")
                                        << "";
    // Being signed in depends on having an account, not on its address, so the card shows empty
    // texts here and not the invitation to sign in.
    QTest::newRow("an empty address") << "" << true << "" << "" << "";
}

void TestSettingsShell::theAccountCard()
{
    QFETCH(QString, email);
    QFETCH(bool, signedIn);
    QFETCH(QString, letter);
    QFETCH(QString, line);
    QFETCH(QString, detail);
    test::FakeCloud cloud;
    SettingsNavigation navigation;
    SettingsSidebarModel sidebar(navigation, &cloud, nullptr);
    QSignalSpy changes(&sidebar, &SettingsSidebarModel::accountChanged);
    // The account is set after the sidebar exists, so the change has to arrive by signal; the
    // signed-out row expects none.
    if (signedIn)
        cloud.setAccount(account(email));
    QCOMPARE(changes.count(), signedIn ? 1 : 0);
    QCOMPARE(sidebar.signedIn(), signedIn);
    QCOMPARE(sidebar.avatarLetter(), letter);
    QCOMPARE(sidebar.accountLine(), line);
    QCOMPARE(sidebar.accountDetail(), detail);
}

void TestSettingsShell::eachVisitMakesThePageAfresh()
{
    SettingsNavigation navigation;
    int made = 0;
    // A QPointer turns null when its object is deleted, so the list watches the models without
    // keeping them alive.
    QList<QPointer<QObject>> models;
    SettingsShellModel::Inputs in;
    in.navigation = &navigation;
    in.placeholder = QUrl(QStringLiteral("qrc:/placeholder.qml"));
    // The page's factory numbers each model it makes and hands over its ownership. It holds
    // references to made and models, which are declared before the shell and so outlive it.
    in.pages.add(Tab::general, {QUrl(QStringLiteral("qrc:/general.qml")), [&made, &models] {
                                    auto model = std::make_unique<QObject>();
                                    model->setObjectName(QString::number(++made));
                                    models << model.get();
                                    return model;
                                }});
    // A page with a view but no factory: it is no placeholder, yet has no model.
    in.pages.add(Tab::modes, {QUrl(QStringLiteral("qrc:/modes.qml")), {}});
    SettingsShellModel shell(in);
    // The navigation starts on Home, for which no page was added, so the shell falls back to the
    // placeholder.
    QCOMPARE(shell.pageView(), in.placeholder);
    QVERIFY(shell.placeholder());
    QCOMPARE(shell.title(), QStringLiteral("Home"));
    QVERIFY(!shell.pageModel());

    // Created after the shell, so the opening page is not counted, only the three tab changes that
    // follow.
    QSignalSpy visits(&shell, &SettingsShellModel::visited);
    navigation.setTab(Tab::general);
    QCOMPARE(shell.pageView(), QUrl(QStringLiteral("qrc:/general.qml")));
    QCOMPARE(shell.pageModel()->objectName(), QStringLiteral("1"));
    navigation.setTab(Tab::modes);
    QVERIFY(!shell.placeholder());
    QVERIFY(!shell.pageModel());
    navigation.setTab(Tab::general);
    // "2" shows that the factory ran again and the first visit's model was not reused.
    QCOMPARE(shell.pageModel()->objectName(), QStringLiteral("2"));
    QCOMPARE(visits.count(), 3);
    // The earlier visit's model goes once its view has.
    QTRY_VERIFY_WITH_TIMEOUT(!models.first(), 20000);
    // Only the earlier model may go; the one on show must still be alive.
    QVERIFY(models.last());
    // Has a title but no added page, so the placeholder returns under the new title.
    navigation.setTab(Tab::permissions);
    QCOMPARE(shell.title(), QStringLiteral("Setup"));
    QVERIFY(shell.placeholder());
}

// Unlike the guiless main used by the other tests, this one starts a GUI application when Qt Gui
// is linked, and that needs a platform plugin even though nothing is drawn.
QTEST_MAIN(TestSettingsShell)
#include "tst_settingsshell.moc"
