// The Skills page over a real store and the real account client on a
// loopback peer: the list and its filter, saving and switching, the
// editor, the AI draft, the library section, Markdown files and sharing.

#include "CloudFixture.h"
#include "FakeFileLauncher.h"
#include "FakeFileTrash.h"
#include "FakeSkillResearch.h"
#include "FileManagerStandIn.h"
#include "Prerequisite.h"
#include "PrivateSessionBus.h"

#include "connectors/BuiltInSkills.h"
#include "platform/launcher/XdgFileLauncher.h"
#include "settingsui/CloudSkillsSection.h"
#include "settingsui/SkillDraftReply.h"
#include "settingsui/SkillEditorModel.h"
#include "settingsui/SkillShareFolder.h"
#include "settingsui/SkillsPageModel.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Builds a user skill with the fields the tests compare. The id, uses, apps and sites keep what a
// new Skill starts with. Tests that need a particular identity set the id afterwards, as saving()
// does to tell an edit from a new skill.
Skill own(const QString& name, bool enabled = true)
{
    Skill skill;
    skill.name = name;
    skill.summary = name + QStringLiteral(" in short");
    skill.instructions = QStringLiteral("Do it well.");
    skill.enabled = enabled;
    return skill;
}

// One settings page with its surroundings. The member order matters: trash needs f's data folder,
// the store needs f's preferences and the trash, and the model, which points at the store, the
// research fake and this struct, comes last so that it is destroyed first.
struct Page {
    CloudFixture f;
    FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};
    FakeSkillResearch research;
    bool agentFound = true;
    QList<Skill> shared;
    std::unique_ptr<SkillsPageModel> model;

    // Builds the model from the state the fixture has at this moment, so tokens, skills and peer
    // replies are set up before the call. Calling it again replaces the model and leaves
    // references from the earlier call dangling; a test must go on with the newly returned one.
    SkillsPageModel& open()
    {
        SkillsPageModel::Inputs in;
        in.store = &store;
        in.cloud = f.cloud.get();
        in.research = &research;
        // Captures this rather than a copy of the flag, so the callback answers with the value
        // agentFound has when it is called.
        in.agentFound = [this] { return agentFound; };
        in.appChoices = [](const QSet<QString>& excluding) {
            QList<SkillEditorModel::AppChoice> all{{QStringLiteral("gimp"), QStringLiteral("GIMP")},
                                                   {QStringLiteral("firefox"), QStringLiteral("Firefox")}};
            // Drops the apps the skill already has: with nothing excluded both choices remain, and
            // with gimp excluded only Firefox does. editorCopy counts on exactly these sizes, 2
            // and then 1.
            all.removeIf([&excluding](const auto& choice) { return excluding.contains(choice.id); });
            return all;
        };
        // Records the skill and reports success in place of writing a file, so page tests can
        // check what was handed over without a file manager.
        in.share = [this](const Skill& skill) {
            shared << skill;
            return true;
        };
        model = std::make_unique<SkillsPageModel>(std::move(in));
        return *model;
    }
    void setSkills(const QList<Skill>& skills)
    {
        // Changes a copy of the settings and writes the whole copy back, so the other settings,
        // such as the built-in switches, keep their values.
        Settings settings = store.settings();
        settings.skills = skills;
        store.setSettings(settings);
    }
    // The user's skills in stored order. Built-ins are missing here unless a user copy of one was
    // saved, which is how tests tell a stored skill from a listed one.
    QStringList names() const
    {
        QStringList names;
        for (const Skill& skill : store.settings().skills)
            names << skill.name;
        return names;
    }
    // The names as the page lists them, built-ins included and the filter applied. It reads the
    // model, so open() must have run first.
    QStringList rowNames() const
    {
        QStringList names;
        for (const QVariant& row : model->rows())
            names << row.toMap().value("name").toString();
        return names;
    }
    // Finds the id the page uses for a row, as its methods take ids and not names. The first row
    // with the name wins, and an empty string comes back when the current filter shows no such
    // row.
    QString rowId(const QString& name) const
    {
        for (const QVariant& row : model->rows()) {
            if (row.toMap().value("name") == name)
                return row.toMap().value("id").toString();
        }
        return {};
    }
    // What GET /v1/skills answers from now on.
    void libraryList(const QJsonArray& items, int delayMs = 0)
    {
        // Takes the place of an earlier handler. The items are captured by value because the
        // handler outlives this call.
        f.peer.setHandler([items, delayMs](const AccountPeer::Request& request) -> std::optional<Reply> {
            // The path must match exactly, so a request for one skill, such as
            // /v1/skills/gimp-layers, is not answered with the list. It is left to the replies
            // registered with on(), which libraryAdds depends on.
            if (request.path != QLatin1String("/v1/skills"))
                return std::nullopt;
            return Reply::json(200, QJsonObject{{"items", items}}).withDelay(delayMs);
        });
    }
};

// A library entry as the list carries it: slug, name and summary, but no instructions. Those come
// from a second request by slug when the skill is added.
QJsonObject entry(const QString& slug, const QString& name)
{
    return {{"slug", slug}, {"name", name}, {"summary", name + QStringLiteral(" from the library")}};
}

} // namespace

class TestSkillsPage : public QObject {
    Q_OBJECT

    test::PrivateSessionBus m_bus;
    // Declared after the bus so that it is destroyed before it, and held by pointer because it can
    // be made only once the bus is running.
    std::unique_ptr<test::FileManagerStandIn> m_fileManager;

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_bus.start())
            VIMSEL_MISSING_PREREQUISITE("no private session bus (dbus-daemon)");
        m_fileManager = std::make_unique<test::FileManagerStandIn>();
        QVERIFY(m_fileManager->registerOnBus());
    }

    void filterAndCounts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<int>("rowCount");
        // Counts and names come from the built-in list itself, so adding or reordering built-ins
        // does not break the rows below.
        const int builtIns = int(BuiltInSkills::list().size());
        const QString firstBuiltIn = BuiltInSkills::list().first().name;
        // The user's skills come ahead of the built-ins, and a skill that is switched off keeps
        // its place. Only the start of the list is compared; the row count covers the rest.
        QTest::newRow("all") << "all" << QStringList{"Mine", "Off one", firstBuiltIn} << builtIns + 2;
        QTest::newRow("mine") << "mine" << QStringList{"Mine", "Off one"} << 2;
        QTest::newRow("library") << "library" << QStringList{firstBuiltIn} << builtIns;
    }
    void filterAndCounts()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, firstRows);
        QFETCH(int, rowCount);
        Page p;
        p.setSkills({own("Mine"), own("Off one", false)});
        Settings settings = p.store.settings();
        // Built-in switches are kept by name in a map of their own, apart from the user's skills,
        // so this turns one off without creating a copy.
        settings.builtInSkillState.insert(BuiltInSkills::list().first().name, false);
        p.store.setSettings(settings);
        SkillsPageModel& page = p.open();
        page.setFilter(filter);
        QCOMPARE(p.rowNames().mid(0, firstRows.size()), firstRows);
        QCOMPARE(page.rows().size(), rowCount);
        // The counts are of every skill in force, whatever the filter.
        const int inForce = int(BuiltInSkills::list().size()) + 2;
        // Starts at 2 for "Off one" and the first built-in, both switched off above. The loop adds
        // the other built-ins that are off by default. With ten built-ins and the other nine on,
        // 12 skills are in force and the title reads "10 on, 2 off".
        int off = 2;
        for (const Skill& skill : BuiltInSkills::list().mid(1))
            off += skill.enabled ? 0 : 1;
        QCOMPARE(page.groupTitle(), QStringLiteral("Your skills · %1 on, %2 off").arg(inForce - off).arg(off));
    }

    void tagLines_data()
    {
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<QList<Skill::Use>>("uses");
        QTest::addColumn<int>("appTags");
        QTest::addColumn<QString>("text");
        // A row shows at most two app tags, so three apps give 2. As the skill is tied to apps,
        // the text leaves out "Everywhere" and begins with the separator.
        QTest::newRow("three apps") << QStringList{"gimp", "inkscape", "krita"} << QStringList{}
                                    << QList<Skill::Use>{Skill::Use::talk} << 2 << "· Talk and walkthroughs";
        // "Everywhere" appears only when both apps and sites are empty. The uses come out in a
        // fixed order, whatever order they were given in, since a set has none.
        QTest::newRow("everywhere, all uses")
            << QStringList{} << QStringList{}
            << QList<Skill::Use>{Skill::Use::talk, Skill::Use::dictation, Skill::Use::agent} << 0
            << "Everywhere · Agent, Dictation style, Talk and walkthroughs";
        // Sites alone are enough to drop "Everywhere", even with no app tags.
        QTest::newRow("sites only") << QStringList{} << QStringList{"a.com", "b.com", "c.com"}
                                    << QList<Skill::Use>{Skill::Use::agent} << 0 << "· Agent";
    }
    void tagLines()
    {
        QFETCH(QStringList, apps);
        QFETCH(QStringList, sites);
        QFETCH(QList<Skill::Use>, uses);
        QFETCH(int, appTags);
        QFETCH(QString, text);
        Page p;
        Skill skill = own("Tagged");
        skill.apps = apps;
        skill.sites = sites;
        skill.uses = QSet<Skill::Use>(uses.cbegin(), uses.cend());
        p.setSkills({skill});
        // The user's skill is listed before the built-ins, so the first row is the tagged one.
        const QVariantMap row = p.open().rows().first().toMap();
        QCOMPARE(row.value("apps").toList().size(), appTags);
        // Sites are cut to two like the apps: a.com and b.com stay, c.com is left out.
        QCOMPARE(row.value("sites").toStringList(), sites.mid(0, 2));
        QCOMPARE(row.value("tagText").toString(), text);
    }

    void saving_data()
    {
        QTest::addColumn<QString>("editedName");
        QTest::addColumn<bool>("sameId");
        QTest::addColumn<QStringList>("stored");
        // The store starts as First, Second, and the saved skill goes to the front. A stored skill
        // is replaced when it has the same id or exactly the same name. Editing Second by its id
        // therefore gives Second, First.
        QTest::newRow("edited in place moves first") << "Second" << true << QStringList{"Second", "First"};
        QTest::newRow("same name replaces the other") << "First" << false << QStringList{"First", "Second"};
        // Names are compared with case when saving, so "first" with a new id replaces neither and
        // three skills remain.
        QTest::newRow("name in another case stays") << "first" << false << QStringList{"first", "First", "Second"};
        // The id ties the new name to Second, so the old entry goes and no copy under the old name
        // stays behind.
        QTest::newRow("renamed keeps one copy") << "Renamed" << true << QStringList{"Renamed", "First"};
    }
    void saving()
    {
        QFETCH(QString, editedName);
        QFETCH(bool, sameId);
        QFETCH(QStringList, stored);
        Page p;
        const Skill first = own("First");
        const Skill second = own("Second");
        p.setSkills({first, second});
        SkillsPageModel& page = p.open();
        Skill edited = own(editedName);
        // Without this the edited skill has an id of its own and counts as a new one, which can
        // then meet a stored skill only by name.
        if (sameId)
            edited.id = second.id;
        page.save(edited);
        QCOMPARE(p.names(), stored);
        // The names alone cannot show which First survived in the same-name case; the id proves
        // that it is the one just saved.
        QCOMPARE(p.store.settings().skills.first().id, edited.id);
        QCOMPARE(page.editor(), nullptr);
        // The store keeps it in settings.json.
        p.store.saveSettings();
        p.store.flush();
        QVERIFY(QString::fromUtf8(p.f.data.readFile("store/settings.json")).contains(editedName));
    }

    // Editing a built-in makes a user skill that hides it; renamed, the
    // built-in comes back beside it, each with its own switch.
    void savingBuiltIn()
    {
        Page p;
        SkillsPageModel& page = p.open();
        const Skill builtIn = BuiltInSkills::list().first();
        page.edit(p.rowId(builtIn.name));
        QVERIFY(page.editor());
        // A built-in offers no deletion; it can only be switched off or hidden by a user skill of
        // the same name.
        QVERIFY(!page.editor()->showsDelete());
        page.editor()->setSummary(QStringLiteral("Mine now"));
        page.editor()->save();
        // The store now holds one user skill under the built-in's name, and the page still lists
        // that name once, because the copy hides the built-in.
        QCOMPARE(p.names(), QStringList{builtIn.name});
        QCOMPARE(p.rowNames().count(builtIn.name), 1);
        QVERIFY(!p.store.settings().skills.first().builtIn);

        // This copy keeps its id, so saving it renames the stored skill instead of adding another.
        // No user skill then bears the built-in's name, and the one row counted below is the
        // built-in itself.
        Skill renamed = p.store.settings().skills.first();
        renamed.name = QStringLiteral("My copy");
        page.save(renamed);
        QCOMPARE(p.rowNames().count(builtIn.name), 1);
        QVERIFY(p.rowId("My copy") != p.rowId(builtIn.name));
        const bool ownState = p.store.settings().skills.first().enabled;
        // The built-in is set to the opposite of the copy's state. If the two shared one switch,
        // the copy would flip as well and the last comparison would fail.
        page.setEnabled(p.rowId(builtIn.name), !ownState);
        QCOMPARE(p.store.settings().builtInSkillState.value(builtIn.name), !ownState);
        QCOMPARE(p.store.settings().skills.first().enabled, ownState);
    }

    void switches()
    {
        Page p;
        p.setSkills({own("Mine")});
        SkillsPageModel& page = p.open();
        const QString builtIn = BuiltInSkills::list().at(1).name;
        page.setEnabled(p.rowId(builtIn), false);
        // The default of true makes a missing entry fail the check: the switch must have been
        // written as false. The line after shows that switching a built-in adds no user skill.
        QCOMPARE(p.store.settings().builtInSkillState.value(builtIn, true), false);
        QCOMPARE(p.names(), QStringList{"Mine"});
        page.setEnabled(p.rowId("Mine"), false);
        QVERIFY(!p.store.settings().skills.first().enabled);
        // A user skill carries its switch in its own enabled field, so its name must not turn up
        // in the map for built-ins.
        QVERIFY(!p.store.settings().builtInSkillState.contains("Mine"));
    }

    void deleting()
    {
        Page p;
        p.setSkills({own("Keep"), own("Drop")});
        SkillsPageModel& page = p.open();
        page.edit(p.rowId("Drop"));
        QVERIFY(page.editor()->showsDelete());
        // The name stands between the Unicode marks U+2068 and U+2069, which isolate its writing
        // direction. A right-to-left name then cannot reorder the quotes and the question mark
        // around it.
        QCOMPARE(page.editor()->deleteTitle(), QStringLiteral("Delete the skill “\u2068Drop\u2069”?"));
        page.editor()->remove();
        QCOMPARE(p.names(), QStringList{"Keep"});
        QCOMPARE(page.editor(), nullptr);
    }

    void addSites_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QStringList>("after");
        // Commas, spaces, tabs and line breaks all separate sites, and the empty pieces between
        // them are dropped.
        QTest::newRow("commas and blanks") << QStringList{} << " a.com, b.com\tc.com,,\n" << QStringList{"a.com", "b.com", "c.com"};
        QTest::newRow("schemes and paths") << QStringList{} << "HTTPS://Docs.X.org/a/b http://y.io/ https://http://z.dev"
                                           << QStringList{"docs.x.org", "y.io", "z.dev"};
        QTest::newRow("www and ports stay") << QStringList{} << "www.a.com:8080/x" << QStringList{"www.a.com:8080"};
        // Repeats are looked for after lower-casing, both among the sites already there and within
        // the draft, so A.COM counts as a.com.
        QTest::newRow("repeats once") << QStringList{"a.com"} << "a.com A.COM b.com b.com" << QStringList{"a.com", "b.com"};
        QTest::newRow("only a scheme") << QStringList{} << "https:// https:///" << QStringList{};
    }
    void addSites()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, draft);
        QFETCH(QStringList, after);
        Skill skill = own("S");
        skill.sites = before;
        SkillEditorModel editor(skill, {});
        editor.setSiteDraft(draft);
        editor.addSites();
        QCOMPARE(editor.sites(), after);
        // The draft is cleared even when it yielded no site, as the row with only schemes shows.
        QCOMPARE(editor.siteDraft(), QString());
    }

    void saveEnabling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("complete") << "Name" << "Do." << QStringList{} << true;
        // Spaces and tabs do not count as a name, but the next row shows that a line break does.
        // Instructions are held to a looser rule: a single space is enough, and only an empty text
        // blocks saving.
        QTest::newRow("spaces only") << " \t " << "Do." << QStringList{} << false;
        QTest::newRow("a line break is a name") << "\n" << "Do." << QStringList{} << true;
        QTest::newRow("no instructions") << "Name" << "" << QStringList{} << false;
        QTest::newRow("blank instructions count") << "Name" << " " << QStringList{} << true;
        QTest::newRow("no uses") << "Name" << "Do." << QStringList{"talk", "agent"} << false;
    }
    void saveEnabling()
    {
        QFETCH(QString, name);
        QFETCH(QString, instructions);
        QFETCH(QStringList, untick);
        QFETCH(bool, enabled);
        SkillEditorModel editor(Skill{}, {});
        editor.setName(name);
        editor.setInstructions(instructions);
        // toggle() flips a box, so this unticks only because talk and agent are on in a new skill.
        // Unticking both leaves no use, which is what blocks saving in the last row.
        for (const QString& use : untick)
            editor.toggle(use);
        QCOMPARE(editor.canSave(), enabled);
    }

    // The editor hands back its own copy: apps and sites (even one only
    // typed) on save, nothing on cancel.
    void editorCopy()
    {
        Page p;
        SkillsPageModel& page = p.open();
        page.createSkill();
        SkillEditorModel* editor = page.editor();
        // The title and the delete button follow the name alone: empty means a new skill. As soon
        // as a name is typed the editor reads "Edit skill." and offers deletion, though nothing is
        // stored yet.
        QCOMPARE(editor->title(), QStringLiteral("New skill."));
        QVERIFY(!editor->showsDelete());
        const QVariantList boxes = editor->useBoxes();
        QCOMPARE(boxes.at(0).toMap().value("on").toBool(), true);
        QCOMPARE(boxes.at(1).toMap().value("on").toBool(), true);
        QCOMPARE(boxes.at(2).toMap().value("title").toString(), QStringLiteral("Dictation style"));
        QCOMPARE(boxes.at(2).toMap().value("on").toBool(), false);
        editor->setName(QStringLiteral("Pixels"));
        QCOMPARE(editor->title(), QStringLiteral("Edit skill."));
        QVERIFY(editor->showsDelete());
        editor->setInstructions(QStringLiteral("Use layers."));
        QCOMPARE(editor->appChoices().size(), 2);
        editor->addApp(QStringLiteral("gimp"));
        QCOMPARE(editor->appChoices().size(), 1);
        // The site is only typed, without addSites(), yet it must be among the saved sites: save()
        // takes in a pending draft.
        editor->setSiteDraft(QStringLiteral("docs.gimp.org"));
        editor->save();
        const Skill saved = p.store.settings().skills.first();
        QCOMPARE(saved.name, QStringLiteral("Pixels"));
        QCOMPARE(saved.apps, QStringList{"gimp"});
        QCOMPARE(saved.sites, QStringList{"docs.gimp.org"});

        // save() closed the first editor, so this one is reached through the page again and not
        // through the earlier pointer.
        page.edit(p.rowId("Pixels"));
        page.editor()->removeApp(QStringLiteral("gimp"));
        page.editor()->setName(QStringLiteral("Changed"));
        page.editor()->cancel();
        QCOMPARE(page.editor(), nullptr);
        // Compares the whole skill, so neither the removed app nor the new name may have reached
        // the store.
        QCOMPARE(p.store.settings().skills.first(), saved);
    }

    void hints_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("idea");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("research");
        const QString tooShort = QStringLiteral("Draft it needs six letters or more.");
        const QString signIn = QStringLiteral("Sign in to Vimsel under Account to draft skills.");
        QTest::newRow("empty") << true << "" << "" << false << false;
        QTest::newRow("abc") << true << "abc" << tooShort << false << false;
        // The hint and the buttons count differently. "  abc " has six characters with its blanks,
        // which enables both buttons, while the hint goes by the three letters and still asks for
        // more.
        QTest::newRow("six with blanks") << true << "  abc " << tooShort << true << true;
        QTest::newRow("six") << true << "abcdef" << "" << true << true;
        // Three letters, each with a combining accent, are six code points but only three visible
        // characters, and these are what count.
        QTest::newRow("graphemes count") << true << "e\u0301e\u0301e\u0301" << tooShort << false << false;
        QTest::newRow("signed out") << false << "abcdef" << signIn << false << false;
        // When the idea is too short and the user is signed out, the hint about length comes
        // first; the one about signing in appears only for an idea that is long enough.
        QTest::newRow("signed out, short") << false << "ab" << tooShort << false << false;
    }
    void hints()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, idea);
        QFETCH(QString, hint);
        QFETCH(bool, draft);
        QFETCH(bool, research);
        Page p;
        if (signedIn)
            p.f.storeToken();
        SkillsPageModel& page = p.open();
        page.setDraftIdea(idea);
        QCOMPARE(page.hint(), hint);
        QCOMPARE(page.canDraft(), draft);
        QCOMPARE(page.canResearch(), research);
    }

    void researchNeedsTheAgent()
    {
        Page p;
        p.f.storeToken();
        p.agentFound = false;
        SkillsPageModel& page = p.open();
        page.setDraftIdea(QStringLiteral("GIMP layers"));
        QVERIFY(page.canDraft());
        QVERIFY(!page.canResearch());
        // Called although canResearch() is false: the method must check for itself and pass
        // nothing on.
        page.research();
        QVERIFY(p.research.ideas.isEmpty());

        p.agentFound = true;
        SkillsPageModel& again = p.open();
        again.setDraftIdea(QStringLiteral("GIMP layers"));
        // The fake still records the idea but reports that it did not start, so the text must stay
        // in the form. The successful second try clears it, and the two attempts account for the
        // two equal ideas.
        p.research.starts = false;
        again.research();
        QCOMPARE(again.draftIdea(), QStringLiteral("GIMP layers"));
        p.research.starts = true;
        again.research();
        QCOMPARE(p.research.ideas, (QStringList{"GIMP layers", "GIMP layers"}));
        QCOMPARE(again.draftIdea(), QString());
    }

    void draftReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<QList<Skill::Use>>("uses");
        // The uses a draft gets when the reply names none that is known.
        const QList<Skill::Use> defaults{Skill::Use::talk, Skill::Use::agent};
        // The JSON object is picked out of whatever text surrounds it, whether prose or a Markdown
        // fence.
        QTest::newRow("in prose") << "Sure! {\"name\":\"Layers\",\"apps\":[\"gimp\"],\"uses\":[\"dictation\"]} Enjoy."
                                  << true << "Layers" << QStringList{"gimp"} << QList<Skill::Use>{Skill::Use::dictation};
        QTest::newRow("in a fence") << "```json\n{\"name\":\"Fenced\"}\n```" << true << "Fenced" << QStringList{}
                                    << defaults;
        // Use names must match exactly. "Agent" is dropped and talk alone stays; the defaults step
        // in only when no known use is left, as with "voice".
        QTest::newRow("case matters") << "{\"name\":\"N\",\"uses\":[\"talk\",\"Agent\"]}" << true << "N"
                                      << QStringList{} << QList<Skill::Use>{Skill::Use::talk};
        QTest::newRow("unknown use") << "{\"name\":\"N\",\"uses\":[\"voice\"]}" << true << "N" << QStringList{}
                                     << defaults;
        // A field of the wrong type is ignored on its own, and the rest of the reply still counts.
        QTest::newRow("apps as a string") << "{\"name\":\"N\",\"apps\":\"gimp\",\"summary\":\"kept\"}" << true << "N"
                                          << QStringList{} << defaults;
        // The name decides whether a reply is read at all. It must be there and be a string, but
        // it may be empty, since the user can still fill it in before saving.
        QTest::newRow("empty name") << "{\"name\":\"\"}" << true << "" << QStringList{} << defaults;
        QTest::newRow("no name") << "{\"summary\":\"x\"}" << false << "" << QStringList{} << defaults;
        QTest::newRow("name not a string") << "{\"name\":3}" << false << "" << QStringList{} << defaults;
        QTest::newRow("empty") << "" << false << "" << QStringList{} << defaults;
    }
    void draftReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, read);
        QFETCH(QString, name);
        QFETCH(QStringList, apps);
        QFETCH(QList<Skill::Use>, uses);
        Page p;
        p.f.storeToken();
        p.f.peer.on("POST", QStringLiteral("/v1/ai/complete"), Reply::json(200, QJsonObject{{"text", reply}}));
        SkillsPageModel& page = p.open();
        const QString idea = QStringLiteral("  teach me GIMP layers ");
        page.setDraftIdea(idea);
        page.draft();
        // The request is already pending when draft() returns, since its answer needs the event
        // loop. Until it arrives canDraft() is false, which keeps a second request from starting.
        QVERIFY(page.drafting());
        QVERIFY(!page.canDraft());
        QTRY_VERIFY_WITH_TIMEOUT(!page.drafting(), 20000);

        const QList<AccountPeer::Request> sent = p.f.peer.requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("kind").toString(), QStringLiteral("ask"));
        QCOMPARE(body.value("max_tokens").toInt(), 1500);
        QCOMPARE(body.value("system").toString(), SkillDraftReply::systemPrompt());
        // The idea goes out just as typed, with its two leading blanks and the one at the end.
        QCOMPARE(body.value("messages").toArray().first().toObject().value("content").toArray().first().toObject()
                     .value("text").toString(),
                 idea);
        QVERIFY(!body.contains("mcp_servers"));

        QCOMPARE(page.editor() != nullptr, read);
        // The text is cleared only when an editor opened on the draft; an unreadable reply leaves
        // it for another try.
        QCOMPARE(page.draftIdea(), read ? QString() : idea);
        // A draft is only a proposal in the editor. Nothing reaches the store before the user
        // saves.
        QVERIFY(p.store.settings().skills.isEmpty());
        if (!read)
            return;
        const Skill& drafted = page.editor()->skill();
        QCOMPARE(drafted.name, name);
        QCOMPARE(page.editor()->apps(), apps);
        QCOMPARE(drafted.uses, QSet<Skill::Use>(uses.cbegin(), uses.cend()));
        QVERIFY(drafted.enabled);
        QVERIFY(!drafted.builtIn);
        // The QByteArray makes this compare the text of the tag and not two pointers. The table
        // has no summary column, so this row checks that field here.
        if (QTest::currentDataTag() == QByteArray("apps as a string"))
            QCOMPARE(drafted.summary, QStringLiteral("kept"));
    }

    void draftFailureKeepsTheForm()
    {
        Page p;
        p.f.storeToken();
        p.f.peer.on("POST", QStringLiteral("/v1/ai/complete"), Reply::raw(500, "down"));
        SkillsPageModel& page = p.open();
        page.setDraftIdea(QStringLiteral("teach me GIMP"));
        page.draft();
        // The wait ends on failure too, because drafting() must return to false. With the idea
        // kept, canDraft() is true again and the user can retry at once.
        QTRY_VERIFY_WITH_TIMEOUT(!page.drafting(), 20000);
        QCOMPARE(page.editor(), nullptr);
        QCOMPARE(page.draftIdea(), QStringLiteral("teach me GIMP"));
        QVERIFY(page.canDraft());
    }

    // Slow, then empty; a failure keeps what was fetched and offers "Try
    // again"; the section shows only signed in and off "My skills".
    void libraryStates()
    {
        Page p;
        SkillsPageModel& signedOut = p.open();
        QCOMPARE(signedOut.library(), nullptr);
        p.f.storeToken();
        // The delay keeps the reply away long enough for loading() to be seen as true right after
        // the page opens.
        p.libraryList({}, 300);
        SkillsPageModel& page = p.open();
        QVERIFY(page.library());
        CloudSkillsSection* section = page.library();
        QVERIFY(section->loading());
        QTRY_COMPARE_WITH_TIMEOUT(section->status(), QStringLiteral("No skills in the library yet."), 20000);
        QVERIFY(!section->loading());
        QVERIFY(!section->failed());

        p.libraryList({entry("gimp-layers", "GIMP layers")});
        section->load();
        QTRY_COMPARE_WITH_TIMEOUT(section->items().size(), 1, 20000);
        QCOMPARE(section->status(), QString());
        p.f.peer.setHandler([](const AccountPeer::Request& request) -> std::optional<Reply> {
            return request.path == QLatin1String("/v1/skills") ? std::optional(Reply::raw(500, "down")) : std::nullopt;
        });
        section->load();
        // The failed load sets failed() and a message, but the entry fetched before stays in the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT(section->failed(), 20000);
        QCOMPARE(section->status(), QStringLiteral("The skills library isn't reachable right now."));
        QCOMPARE(section->items().size(), 1);

        page.setFilter(QStringLiteral("mine"));
        QCOMPARE(page.library(), nullptr);
        page.setFilter(QStringLiteral("library"));
        QVERIFY(page.library());
        // Coming back from "mine" starts a fresh load. The section is asked for again here, as the
        // page had none in between.
        QVERIFY(page.library()->loading());
    }

    void libraryAdds()
    {
        Page p;
        p.f.storeToken();
        // Differs from the library's "GIMP layers" only in case, and is off. The library matches
        // names without regard to case, unlike saving in the editor: the entry shows as added, and
        // adding it replaces this skill.
        p.setSkills({own("Other"), own("gimp LAYERS", false)});
        p.libraryList({entry("gimp-layers", "GIMP layers"), entry("inkscape", "Inkscape paths")});
        p.f.peer.on("GET", QStringLiteral("/v1/skills/gimp-layers"),
                    Reply::json(200, QJsonObject{{"name", "GIMP layers"}, {"content", "Use layer groups."}})
                        .withDelay(200));
        p.f.peer.on("GET", QStringLiteral("/v1/skills/inkscape"), Reply::raw(500, "down"));
        SkillsPageModel& page = p.open();
        CloudSkillsSection* section = page.library();
        QTRY_COMPARE_WITH_TIMEOUT(section->items().size(), 2, 20000);
        QCOMPARE(section->items().at(0).toMap().value("added").toBool(), true);
        QCOMPARE(section->items().at(1).toMap().value("added").toBool(), false);

        section->add(QStringLiteral("gimp-layers"));
        QVERIFY(section->adding());
        QCOMPARE(section->items().at(0).toMap().value("busy").toBool(), true);
        // Ignored, because one add is still running. The count of zero requests for this slug
        // further down shows that it was not queued either.
        section->add(QStringLiteral("inkscape"));
        QTRY_VERIFY_WITH_TIMEOUT(!section->adding(), 20000);
        QCOMPARE(p.names(), (QStringList{"GIMP layers", "Other"}));
        // The added skill is on, although the one it replaced was off.
        QVERIFY(p.store.settings().skills.first().enabled);
        QCOMPARE(p.f.peer.requestsTo("GET", QStringLiteral("/v1/skills/inkscape")).size(), 0);

        section->add(QStringLiteral("inkscape"));
        QTRY_COMPARE_WITH_TIMEOUT(section->status(), QStringLiteral("Couldn't add \u2068Inkscape paths\u2069. Try again."), 20000);
        // failed() speaks for loading the list alone. An add that fails reports through the status
        // and frees the section for another try.
        QVERIFY(!section->failed());
        QVERIFY(!section->adding());
    }

    void exportThenImport()
    {
        Page p;
        Skill skill = own("Shapes/Paths");
        skill.apps = {QStringLiteral("inkscape")};
        skill.sites = {QStringLiteral("inkscape.org")};
        skill.uses = {Skill::Use::dictation, Skill::Use::talk};
        skill.instructions = QStringLiteral("Line one.\n\nLine two.");
        p.setSkills({skill});
        SkillsPageModel& page = p.open();
        const QString id = p.rowId("Shapes/Paths");
        // The slash would split the file name, so it becomes a dash there. The file itself keeps
        // the real name, as the comparison after the import shows.
        QCOMPARE(page.exportProposal(id).fileName(), QStringLiteral("Shapes-Paths.md"));
        const QString path = p.f.data.file(QStringLiteral("Shapes-Paths.md"));
        QVERIFY(page.exportTo(id, QUrl::fromLocalFile(path)));
        page.importFile(QUrl::fromLocalFile(path));
        QVERIFY(page.editor());
        Skill read = page.editor()->skill();
        QVERIFY(read.id != skill.id);
        // An imported skill gets an id of its own. Putting the old one back lets a single
        // comparison cover the other fields, the blank line in the instructions included.
        read.id = skill.id;
        QCOMPARE(read, skill);
        // Importing only opens the editor, so the store still holds just the original.
        QVERIFY(p.store.settings().skills.size() == 1);
    }

    void unreadableImports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("not utf-8") << "latin1";
        QTest::newRow("over 1 MiB") << "large";
        QTest::newRow("no name") << "noname";
        QTest::newRow("missing") << "missing";
    }
    void unreadableImports()
    {
        QFETCH(QString, kind);
        Page p;
        const QString path = p.f.data.file(QStringLiteral("in.md"));
        const QByteArray front = "---\nname: Caf";
        // Opening a FIFO for reading normally blocks until a writer comes, which would freeze the
        // page.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("latin1"))
            p.f.data.writeFile(QStringLiteral("in.md"), front + "\xe9\n---\nText.");
        else if (kind == QLatin1String("large"))
            p.f.data.writeFile(QStringLiteral("in.md"), front + "e\n---\n" + QByteArray(1024 * 1024, 'x'));
        else if (kind == QLatin1String("noname"))
            p.f.data.writeFile(QStringLiteral("in.md"), "---\nsummary: s\n---\nText.");
        // For "missing" none of the branches wrote a file, so the path leads nowhere.
        SkillsPageModel& page = p.open();
        QElapsedTimer clock;
        clock.start();
        page.importFile(QUrl::fromLocalFile(path));
        // A FIFO with no writer never holds the page up.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(page.editor(), nullptr);
    }

    void failedExportKeepsTheOldFile()
    {
        Page p;
        p.setSkills({own("Kept")});
        SkillsPageModel& page = p.open();
        const QString folder = p.f.data.file(QStringLiteral("out"));
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("Kept.md"));
        p.f.data.writeFile(QStringLiteral("out/Kept.md"), "old");
        // A folder in the way of the new file's rename fails the write.
        QVERIFY(!page.exportTo(p.rowId("Kept"), QUrl::fromLocalFile(folder)));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(p.f.data.readFile(QStringLiteral("out/Kept.md")), QByteArray("old"));
        // The same export to a proper path replaces the old file.
        QVERIFY(page.exportTo(p.rowId("Kept"), QUrl::fromLocalFile(target)));
        QVERIFY(p.f.data.readFile(QStringLiteral("out/Kept.md")).startsWith("---\nname: Kept"));
    }

    void shareFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("slashes") << "a/b/c" << "a-b-c.md";
        QTest::newRow("sixty characters") << QString(70, u'x') << QString(60, u'x') + ".md";
        // The limit counts visible characters: 61 accented letters are cut to 60, not to 60 code
        // points, which would be half as many letters.
        QTest::newRow("sixty graphemes") << QString("e\u0301").repeated(61) << QString("e\u0301").repeated(60) + ".md";
        // 60 families of 25 bytes each would be 1,500: cut to whole ones.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
        // A family is four emoji of 4 bytes and three joiners of 3 bytes. Ten of them take 250
        // bytes, and ".md" makes 253; an eleventh would make 278, over the limit of 255.
        QTest::newRow("255 bytes") << family.repeated(60) << family.repeated(10) + ".md";
    }
    void shareFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(SkillShareFolder::fileName(name), file);
        // Measured in UTF-8 with the ending included, since common Linux file systems limit a name
        // to 255 bytes, not characters.
        QVERIFY(SkillShareFolder::fileName(name).toUtf8().size() <= 255);
    }

    // The file goes into a private folder made for this run and the file
    // manager shows it selected; links are not followed, and the folder
    // goes at the end.
    void sharing()
    {
        TempDataFolder runtime;
        TempDataFolder data;
        platform::XdgFileLauncher launcher;
        const QString folder = runtime.file(QStringLiteral("vimsel/shared-skills"));
        const QString file = QDir(folder).filePath(QStringLiteral("Pixels.md"));
        {
            SkillShareFolder share(launcher, runtime.path(), data.path());
            QCOMPARE(share.folder(), folder);
            // Left by a run that did not quit, with a planted link inside.
            QDir().mkpath(folder);
            const QString outside = data.file(QStringLiteral("outside.md"));
            data.writeFile(QStringLiteral("outside.md"), "mine");
            // The link has the very name the shared file will get. Writing through it would change
            // outside.md, so the unchanged "mine" shows that it was not followed.
            QVERIFY(QFile::link(outside, file));
            QVERIFY(share.share(own("Pixels")));
            QCOMPARE(data.readFile(QStringLiteral("outside.md")), QByteArray("mine"));
            QTRY_COMPARE_WITH_TIMEOUT(m_fileManager->shownItems, QStringList{QUrl::fromLocalFile(file).toString()},
                                      20000);
            struct stat info {};
            // lstat() looks at the entry itself, where stat() would follow a link and could report
            // on its target. The mask 07777 takes in the special bits as well, so the mode must be
            // exactly 0700.
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, 0700u);
            QCOMPARE(::lstat(QFile::encodeName(file).constData(), &info), 0);
            // A regular file now stands where the link was, readable and writable by its owner
            // alone.
            QVERIFY(S_ISREG(info.st_mode));
            QCOMPARE(info.st_mode & 07777, 0600u);
            QVERIFY(runtime.readFile("vimsel/shared-skills/Pixels.md").startsWith("---\nname: Pixels"));
        }
        QVERIFY(!QFileInfo::exists(folder));

        // A link standing for the folder is refused; nothing is shown.
        FakeFileLauncher fake;
        QVERIFY(QDir().mkpath(data.file(QStringLiteral("elsewhere"))));
        // The folder was removed above, so its path is free for a link to another directory. The
        // share must fail before writing, which leaves "elsewhere" empty.
        QVERIFY(QFile::link(data.file(QStringLiteral("elsewhere")), folder));
        SkillShareFolder share(fake, runtime.path(), data.path());
        QVERIFY(!share.share(own("Pixels")));
        QVERIFY(fake.shown.isEmpty());
        QVERIFY(QDir(data.file(QStringLiteral("elsewhere"))).isEmpty());

        // Without a runtime folder the data folder's tmp/ takes it.
        SkillShareFolder fallback(fake, QString(), data.path());
        QCOMPARE(fallback.folder(), data.file(QStringLiteral("tmp/shared-skills")));
        QVERIFY(fallback.share(own("Pixels")));
        // The fake notes each call as the folder, " > " and the file, so one comparison covers
        // both arguments.
        QCOMPARE(fake.shown, QStringList{fallback.folder() + QStringLiteral(" > ") + QDir(fallback.folder()).filePath("Pixels.md")});
    }

    void sharingFromThePage()
    {
        Page p;
        p.setSkills({own("Shared")});
        SkillsPageModel& page = p.open();
        // The page looks the skill up by its row id and hands it to the share callback, which in
        // Page only records it.
        QVERIFY(page.share(p.rowId("Shared")));
        QCOMPARE(p.shared.size(), 1);
        QCOMPARE(p.shared.first().name, QStringLiteral("Shared"));
    }
};

// The guiless main sets up a QCoreApplication, which gives the tests an event loop without needing
// a display. The moc file is included below because the Q_OBJECT class lives in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSkillsPage)
#include "tst_skillspage.moc"
