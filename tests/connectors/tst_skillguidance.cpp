/*
 * Checks how skills become the guidance text of a request: the user's skills are merged with the
 * built-ins, chosen by use, app and site, and joined into a text of limited length. The choosing
 * and text functions are static and are tested with plain values. The site of the front browser
 * needs a SkillGuidance object over a fake accessibility tree and fake front apps; it is read
 * first and then feeds the same choice. Those calls are coroutines, so the tests run them to their
 * end with QCoro::waitFor.
 */
#include "connectors/BuiltInSkills.h"
#include "connectors/SkillGuidance.h"
#include "kit/Graphemes.h"
#include "store/Settings.h"

#include "FakeAccessibilityTree.h"
#include "FakeFrontApps.h"

#include <QRegularExpression>
#include <QTest>

using namespace vimsel;
using Use = Skill::Use;

namespace {

// Without apps and sites the skill is a general one, which fits anywhere for its uses. Dictation
// is not among the default uses, so a test has to ask for it.
Skill skill(const QString& name, QStringList apps = {}, QStringList sites = {}, QSet<Use> uses = {Use::talk, Use::agent})
{
    Skill s;
    s.name = name;
    s.instructions = name + QStringLiteral(" tips.");
    s.apps = std::move(apps);
    s.sites = std::move(sites);
    s.uses = std::move(uses);
    return s;
}

// Keeps the order, so comparing the result checks the ranking as well as the choice.
QStringList names(const QList<Skill>& skills)
{
    QStringList out;
    for (const Skill& s : skills)
        out.append(s.name);
    return out;
}

// Only the user's skills: the built-ins all switched off.
Settings ownOnly(QList<Skill> skills)
{
    Settings settings;
    settings.skills = std::move(skills);
    // A built-in missing from this map keeps its own default, and some are on by default, so each
    // one needs an explicit false.
    for (const Skill& builtIn : BuiltInSkills::list())
        settings.builtInSkillState.insert(builtIn.name, false);
    return settings;
}

} // namespace

class TstSkillGuidance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInsAndShadowing();
    void builtInsAreInLinuxTerms();
    void defaultsForEachUse_data();
    void defaultsForEachUse();
    void sites_data();
    void sites();
    void specificFirstAndThreeAtMost();
    void textIsCutAtTheFourThousandthCharacter();
    void siteOfTheFrontBrowser();
    void slowTreeLeavesTheMainThreadFree_data();
    void slowTreeLeavesTheMainThreadFree();
};

void TstSkillGuidance::builtInsAndShadowing()
{
    QCOMPARE(BuiltInSkills::list().size(), 11);
    // The fixed index ties this check to the order of the built-in list.
    QVERIFY(BuiltInSkills::list()[5].instructions.contains(u"Ctrl+`"));
    Settings settings;
    // 11 built-ins and 2 user skills would make 13; Figma takes the place of its namesake, while
    // notion stands beside Notion, which leaves 12.
    settings.skills = {skill("Figma"), skill("notion")};
    settings.builtInSkillState.insert(QStringLiteral("Patient teacher"), true);
    const QList<Skill> all = BuiltInSkills::all(settings);
    // A user skill named exactly like a built-in replaces it; other capitals do not.
    QCOMPARE(all.size(), 12);
    QCOMPARE(names(all).count(QStringLiteral("Figma")), 1);
    // The user's two skills lead the merged list, so index 2 is the first built-in. Its enabled
    // flag must show the state stored above under its name.
    QVERIFY(!all[0].builtIn);
    QVERIFY(names(all).contains(QStringLiteral("Notion")));
    QCOMPARE(all[2].name, QStringLiteral("Patient teacher"));
    QVERIFY(all[2].enabled);
}

// The built-ins speak of this desktop: apps by their Linux ids, keys by
// their Linux names.
void TstSkillGuidance::builtInsAreInLinuxTerms()
{
    // The other system's key names and places.
    static const QRegularExpression otherSystem(QStringLiteral("\\b(Cmd|macOS|Mac|Xcode)\\b|\\b(Command|Option)\\+|[\u2318\u2325]"));
    // The pattern is case-sensitive and takes Command or Option only with a plus behind it:
    // "Option+C" fails, while the plain word "Option" passes. Cmd fails wherever it stands as a
    // whole word.
    for (const Skill& builtIn : BuiltInSkills::list()) {
        for (const QString& app : builtIn.apps)
            QVERIFY2(!app.startsWith(u"com.") && !app.contains(u"todesktop"), qPrintable(builtIn.name + u' ' + app));
        QVERIFY2(!otherSystem.match(builtIn.name + u' ' + builtIn.summary + u' ' + builtIn.instructions).hasMatch(),
                 qPrintable(builtIn.name));
    }
}

// An empty app or site in a row means unknown; the test turns it into nullopt before choosing.
void TstSkillGuidance::defaultsForEachUse_data()
{
    QTest::addColumn<int>("use");
    QTest::addColumn<QString>("appID");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("talk, nothing known") << int(Use::talk) << QString() << QString() << QStringList();
    QTest::newRow("agent, nothing known") << int(Use::agent) << QString() << QString() << QStringList{"Careful agent"};
    QTest::newRow("dictation is off by default") << int(Use::dictation) << QString() << QString() << QStringList();
    QTest::newRow("VS Code on Linux") << int(Use::talk) << QStringLiteral("code") << QString()
                                      << QStringList{"VS Code & Cursor"};
    // Window classes may come with other capitals than the desktop id, so both spellings have to
    // lead to the same skill.
    QTest::newRow("VS Code by its window class") << int(Use::talk) << QStringLiteral("Code") << QString()
                                                 << QStringList{"VS Code & Cursor"};
    QTest::newRow("Calc") << int(Use::talk) << QStringLiteral("libreoffice-calc") << QString()
                          << QStringList{"Google Sheets & Excel"};
    QTest::newRow("GNOME's Settings") << int(Use::talk) << QStringLiteral("Gnome-control-center") << QString()
                                      << QStringList{"Desktop settings"};
    QTest::newRow("KDE's System Settings") << int(Use::talk) << QStringLiteral("systemsettings") << QString()
                                           << QStringList{"Desktop settings"};
    QTest::newRow("Figma's Linux build") << int(Use::talk) << QStringLiteral("figma-linux") << QString()
                                         << QStringList{"Figma"};
    // Careful agent fits any app, and therefore comes after the skill made for this one.
    QTest::newRow("Cursor, agent") << int(Use::agent) << QStringLiteral("cursor") << QString()
                                   << QStringList{"VS Code & Cursor", "Careful agent"};
    QTest::newRow("Figma on the web") << int(Use::talk) << QStringLiteral("firefox-esr")
                                      << QStringLiteral("figma.com") << QStringList{"Figma"};
    QTest::newRow("published Notion page") << int(Use::talk) << QStringLiteral("firefox")
                                           << QStringLiteral("team.notion.site") << QStringList{"Notion"};
}

void TstSkillGuidance::defaultsForEachUse()
{
    QFETCH(int, use);
    QFETCH(QString, appID);
    QFETCH(QString, site);
    QFETCH(QStringList, chosen);
    // Default settings hold no user skills and no stored states, so the rows pin which built-ins
    // are on from the start.
    const QList<Skill> picked =
        SkillGuidance::chosen(Use(use), appID.isEmpty() ? std::nullopt : std::optional(appID),
                              site.isEmpty() ? std::nullopt : std::optional(site), BuiltInSkills::all(Settings()));
    QCOMPARE(names(picked), chosen);
}

void TstSkillGuidance::sites_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("matches");
    QTest::newRow("the domain") << QStringLiteral("figma.com") << QStringLiteral("figma.com") << true;
    QTest::newRow("a subdomain") << QStringLiteral("figma.com") << QStringLiteral("help.figma.com") << true;
    QTest::newRow("host in capitals") << QStringLiteral("figma.com") << QStringLiteral("Help.FIGMA.com") << true;
    // A subdomain counts only when a dot stands right before the entry; a plain suffix test would
    // let this host through.
    QTest::newRow("same letters, no dot") << QStringLiteral("figma.com") << QStringLiteral("notfigma.com") << false;
    // Capitals are ignored in the host but not in the entry, so an entry has to be stored in lower
    // case to match at all.
    QTest::newRow("entry with a capital") << QStringLiteral("Figma.com") << QStringLiteral("figma.com") << false;
}

void TstSkillGuidance::sites()
{
    QFETCH(QString, entry);
    QFETCH(QString, host);
    QFETCH(bool, matches);
    QCOMPARE(SkillGuidance::matchesSite(skill("S", {}, {entry}), host), matches);
}

void TstSkillGuidance::specificFirstAndThreeAtMost()
{
    Skill off = skill("Off");
    off.enabled = false;
    const QList<Skill> skills{skill("General one"), off, skill("Dictation only", {}, {}, {Use::dictation}),
                              skill("General two"), skill("Editor", {"com.microsoft.VSCode"}),
                              skill("Docs", {}, {"docs.google.com"})};
    // Editor and Docs fit the app and the site and move ahead although they are listed last. That
    // leaves one of the three places, which goes to General one, the first general skill in the
    // list. Editor also shows that an entry written as com.microsoft.VSCode matches the Linux id
    // code.
    QCOMPARE(names(SkillGuidance::chosen(Use::talk, QStringLiteral("code"), QStringLiteral("docs.google.com"), skills)),
             (QStringList{"Editor", "Docs", "General one"}));
    // With no site known Docs no longer fits, and General two gets the third place.
    QCOMPARE(names(SkillGuidance::chosen(Use::talk, QStringLiteral("code"), std::nullopt, skills)),
             (QStringList{"Editor", "General one", "General two"}));
    QCOMPARE(SkillGuidance::text(SkillGuidance::chosen(Use::dictation, std::nullopt, std::nullopt, skills)),
             QStringLiteral("Skill \"Dictation only\": Dictation only tips."));
    QCOMPARE(SkillGuidance::text(SkillGuidance::chosen(Use::talk, std::nullopt, std::nullopt,
                                                      {skill("A"), skill("B")})),
             QStringLiteral("Skill \"A\": A tips.\n\nSkill \"B\": B tips."));
}

// 4,000 user-perceived characters, even where the cut falls on an emoji
// made of several code points.
void TstSkillGuidance::textIsCutAtTheFourThousandthCharacter()
{
    Skill long_ = skill("L");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The heading Skill "L": with its trailing space takes 11 characters, and 11 + 3986 = 3997, so
    // exactly three of the ten emoji fit below 4,000.
    long_.instructions = QString(3986, u'x');
    for (int i = 0; i < 10; ++i)
        long_.instructions += family;
    const QString text = SkillGuidance::text({long_});
    QVERIFY(text.startsWith(QStringLiteral("Skill \"L\": ")));
    // Each family is one character to the reader but five code points and eight UTF-16 units, so
    // the text's size() is 3997 + 3 * 8 = 4021. Cutting by size() would split an emoji.
    QCOMPARE(Graphemes::count(text), 4000);
    QVERIFY(text.endsWith(family));
    QCOMPARE(text.count(family), 3);
}

void TstSkillGuidance::siteOfTheFrontBrowser()
{
    QCOMPARE(SkillGuidance::siteOf(QStringLiteral("https://www.figma.com/file/1")), std::optional<QString>("figma.com"));
    // The www label is dropped inside the host too, not only at its start.
    QCOMPARE(SkillGuidance::siteOf(QStringLiteral("https://app.www.example.org")),
             std::optional<QString>("app.example.org"));
    // This address has no host, which gives no site rather than an empty one.
    QCOMPARE(SkillGuidance::siteOf(QStringLiteral("about:blank")), std::nullopt);

    test::FakeAccessibilityTree tree;
    test::FakeFrontApps apps;
    tree.documents.insert(41, QStringLiteral("https://www.figma.com/design/abc"));
    // Both processes have the same page in the tree, so the missing site for gedit below comes
    // from its app id and not from a missing document.
    tree.documents.insert(42, QStringLiteral("https://www.figma.com/design/abc"));
    const SkillGuidance guidance(tree, apps);
    // Only a known browser is asked for its page.
    QCOMPARE(QCoro::waitFor(guidance.currentSite(platform::FrontApps::App{1, 41, QStringLiteral("firefox-esr"), {}})),
             std::optional<QString>("figma.com"));
    QCOMPARE(QCoro::waitFor(guidance.currentSite(platform::FrontApps::App{1, 42, QStringLiteral("gedit"), {}})),
             std::nullopt);
    QCOMPARE(QCoro::waitFor(guidance.currentSite(std::nullopt)), std::nullopt);

    apps.front = platform::FrontApps::App{1, 41, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
    const Settings settings;
    // With no app given, the one in front is used together with its site. Only the text before the
    // first colon is compared, which leaves the wording of the built-in free to change.
    QCOMPARE(QCoro::waitFor(guidance.guidance(Use::talk, std::nullopt, settings)).section(u':', 0, 0),
             QStringLiteral("Skill \"Figma\""));
    // Another app than the one in front has no site.
    QCOMPARE(QCoro::waitFor(guidance.guidance(Use::talk, QStringLiteral("chromium"), settings)), QString());
    // A general skill needs no site, so it is still given for an app that is not in front.
    QCOMPARE(QCoro::waitFor(guidance.guidance(Use::talk, QStringLiteral("chromium"), ownOnly({skill("Mine")}))),
             QStringLiteral("Skill \"Mine\": Mine tips."));
}

void TstSkillGuidance::slowTreeLeavesTheMainThreadFree_data()
{
    // False asks for the site alone; true goes through guidance(), which has to await that same
    // lookup before it can choose.
    QTest::addColumn<bool>("whole");
    QTest::newRow("the site") << false;
    QTest::newRow("the guidance for the browser in front") << true;
}

// The browser may take the walk's whole budget to give its page: the site
// is read off the main thread and awaited.
void TstSkillGuidance::slowTreeLeavesTheMainThreadFree()
{
    QFETCH(bool, whole);
    test::FakeAccessibilityTree tree;
    test::FakeFrontApps apps;
    tree.documents.insert(41, QStringLiteral("https://www.figma.com/design/abc"));
    tree.answerAfterMainThread();
    apps.front = platform::FrontApps::App{1, 41, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
    const SkillGuidance guidance(tree, apps);
    if (whole)
        QCOMPARE(QCoro::waitFor(guidance.guidance(Use::talk, std::nullopt, Settings())).section(u':', 0, 0),
                 QStringLiteral("Skill \"Figma\""));
    else
        QCOMPARE(QCoro::waitFor(guidance.currentSite(apps.front)), std::optional<QString>("figma.com"));
    QCOMPARE(tree.unanswered.load(), 0);
    // One lookup on either path: guidance() may not ask the tree twice for the same page. The
    // counters are read with load() because the tree is asked from another thread.
    QCOMPARE(tree.answered.load(), 1);
}

QTEST_GUILESS_MAIN(TstSkillGuidance)
#include "tst_skillguidance.moc"
