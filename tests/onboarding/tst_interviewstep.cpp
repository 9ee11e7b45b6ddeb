// The setup interview page's state: plans read from replies, the texts the
// page shows by state, editing the answers, and adding what is ticked into
// a helper store and memory in a temporary data folder.

#include "FakeFileTrash.h"
#include "TempDataFolder.h"

#include "helpers/HelperFolders.h"
#include "onboarding/InterviewStep.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vimsel;

namespace {

// Default ticks for this plan are the helper and the first two skills, Figma and Proposal writing;
// Cold email starts unticked. The role is in lower case on purpose, as a test checks that the page
// shows it with a capital.
const QString fullReply = QStringLiteral(
    R"({"helper": {"name": "Atlas", "role": "keeps your proposals moving", "symbol": "doc.text",)"
    R"( "instructions": "Draft from call notes."}, "skills": ["Figma", "Proposal writing", "Cold email"],)"
    R"( "tasks": ["Draft a proposal", "Sum up my calls"]})");

} // namespace

// The page is driven through a bundle of fake services, which answer from the fields below and
// record what the page asked for. Most tests get a page from planned(), act on it and compare both
// its texts and the records. Qt Test runs every test on one object, so a field left set would leak
// into the next test if init() did not reset it.
class TestInterviewStep : public QObject {
    Q_OBJECT

private:
    // What the fake AI replies with. It is read when a request runs, so set it before makePlan().
    QString m_reply;
    bool m_signedIn = true;
    QList<CompletionRequest> m_requests;
    QList<StarterPlan::NewHelper> m_helpers;
    // What the fake addHelper answers: false plays a helper that could not be saved.
    bool m_helperSaves = true;
    QStringList m_researched;
    // Skills for which researchSkill answers false. They are still listed in m_researched, which
    // holds what was asked for, not what was accepted.
    QStringList m_refused;
    int m_done = 0;
    bool m_memory = true;
    QStringList m_notes;

    // The lambdas capture this and read the fields at the moment of the call, so a test can change
    // an answer, such as m_signedIn, after its page exists.
    InterviewStep::Services services()
    {
        InterviewStep::Services services;
        // The coroutine never awaits anything, so it has finished by the time the call returns.
        // That is why tests can check the plan straight after makePlan(), without running an event
        // loop.
        services.complete = [this](CompletionRequest request) -> QCoro::Task<CloudResult<QString>> {
            m_requests << request;
            co_return CloudResult<QString>(m_reply);
        };
        services.canUseAI = [this] { return m_signedIn; };
        services.addHelper = [this](const StarterPlan::NewHelper& helper) {
            m_helpers << helper;
            return m_helperSaves;
        };
        // The skill is recorded before the answer is worked out, so a refused skill shows up in
        // the list as well.
        services.researchSkill = [this](const QString& skill) {
            m_researched << skill;
            return !m_refused.contains(skill);
        };
        services.markInterviewDone = [this] { ++m_done; };
        services.memoryEnabled = [this] { return m_memory; };
        services.addProfileNote = [this](const QString& note) { m_notes << note; };
        services.triggerCaps = [] { return QStringList{QStringLiteral("Right Ctrl")}; };
        return services;
    }

    // A page with a plan made from `reply` and a first answer.
    std::unique_ptr<InterviewStep> planned(const QString& reply)
    {
        m_reply = reply;
        auto page = std::make_unique<InterviewStep>(services());
        // makePlan() comes after the answer because the request is built from the answers, and the
        // first one has to be long enough for canMakePlan().
        page->setAnswer(0, QStringLiteral("I run a studio"));
        page->makePlan();
        return page;
    }

private Q_SLOTS:
    // Runs before each test function and also before each row of a data-driven one, so rows can't
    // see one another's records.
    void init()
    {
        m_reply.clear();
        m_signedIn = true;
        m_requests.clear();
        m_helpers.clear();
        m_helperSaves = true;
        m_researched.clear();
        m_refused.clear();
        m_done = 0;
        m_memory = true;
        m_notes.clear();
        // The tour's helper name lives outside this class and addChosen() changes it. Without this
        // reset, "Atlas" from an earlier test could still be there when a later one looks.
        setTourHelperName(QString());
    }

    // An empty name and symbol in a row mean that the plan has no helper. The ticked column lists
    // the keys that are ticked right after the plan arrives.
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("skills");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QStringList>("ticked");

        // The object is picked out of the text around it. With no symbol in the reply, the helper
        // gets person.fill.
        QTest::newRow("prose around") << QStringLiteral("Sure! Here it is: {\"helper\": {\"name\": \"Atlas\"}} Enjoy.")
                                      << true << "Atlas" << "person.fill" << QStringList() << 0
                                      << QStringList{"helper"};
        // Skills alone are enough for a plan; no helper is made up to go with them.
        QTest::newRow("code fence") << QStringLiteral("```json\n{\"skills\": [\"Figma\"]}\n```") << true << ""
                                    << "" << QStringList{"Figma"} << 0 << QStringList{"skill:Figma"};
        // The name is trimmed to nothing, which drops the helper. Nothing else is in the reply, so
        // there is no plan and the page counts as failed.
        QTest::newRow("spaces-only name") << QStringLiteral("{\"helper\": {\"name\": \"  \\t \"}}") << false << ""
                                          << "" << QStringList() << 0 << QStringList();
        // A symbol of the wrong type is treated like a missing one and doesn't cost the helper,
        // whose name is trimmed to "Max".
        QTest::newRow("numeric symbol") << QStringLiteral("{\"helper\": {\"name\": \" Max \", \"symbol\": 7}}")
                                        << true << "Max" << "person.fill" << QStringList() << 0
                                        << QStringList{"helper"};
        // One entry that isn't text drops the whole skills list, Figma included, yet the tasks
        // survive and still make a plan. Nothing is ticked, since tasks have no ticks.
        QTest::newRow("mixed skills") << QStringLiteral("{\"skills\": [\"Figma\", 3], \"tasks\": [\"Ask me\"]}")
                                      << true << "" << "" << QStringList() << 1 << QStringList();
        // Lists are cut rather than refused: six skills become the first four, seven tasks become
        // five, and the first two skills are ticked.
        QTest::newRow("six skills, seven tasks")
            << QStringLiteral("{\"skills\": [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\"], "
                              "\"tasks\": [\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\"]}")
            << true << "" << "" << QStringList{"a", "b", "c", "d"} << 5 << QStringList{"skill:a", "skill:b"};
        // One flag is two code points, or four UTF-16 units, but a single character to the reader.
        // The name limit counts the latter: 25 flags are cut to 24 whole ones, although those fill
        // 96 units.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("25 flags") << QStringLiteral("{\"helper\": {\"name\": \"%1\"}}").arg(flag.repeated(25)) << true
                                  << flag.repeated(24) << "person.fill" << QStringList() << 0
                                  << QStringList{"helper"};
        QTest::newRow("no JSON") << QStringLiteral("I can't help with that.") << false << "" << "" << QStringList()
                                 << 0 << QStringList();
    }

    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, plan);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QFETCH(QStringList, skills);
        QFETCH(int, tasks);
        QFETCH(QStringList, ticked);
        auto page = planned(reply);
        // One request per plan, also when the reply can't be used: the page doesn't ask again by
        // itself.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].kind, QStringLiteral("ask"));
        QCOMPARE(m_requests[0].maxTokens, 1200);
        QCOMPARE(m_requests[0].system, starterPlanPrompt());
        QVERIFY(!page->planning());
        QCOMPARE(page->hasPlan(), plan);
        QCOMPARE(page->failed(), !plan);
        // A failed reply leaves no plan to look into, so the row ends here, after checking that
        // the user's answer was kept.
        if (!plan) {
            QCOMPARE(page->answers().first(), QStringLiteral("I run a studio"));
            return;
        }
        // A plan without a helper is compared as an empty string, matching the empty columns in
        // the rows.
        QCOMPARE(page->plan()->helper ? page->plan()->helper->name : QString(), name);
        QCOMPARE(page->plan()->helper ? page->plan()->helper->symbol : QString(), symbol);
        QCOMPARE(page->plan()->skills, skills);
        QCOMPARE(page->plan()->tasks.size(), tasks);
        // Compared as sets, so the order of the ticked column doesn't matter.
        QCOMPARE(page->chosen(), QSet<QString>(ticked.begin(), ticked.end()));
    }

    // Answers 2 and 3 are blank or empty, so their questions are left out too. Blankness is judged
    // on the trimmed text, but a kept answer goes in as typed: " maps " still has its spaces.
    void theRequestPairsTheAnsweredQuestions()
    {
        const QStringList answers{QStringLiteral(" maps "), QStringLiteral(" \t"), QString(), QStringLiteral("notes")};
        QCOMPARE(InterviewStep::userText(answers),
                 QStringLiteral("What are you working on these days?\n maps \n"
                                "What's one thing you'd hand to a helper that works while you don't?\nnotes"));
        QVERIFY(starterPlanPrompt().contains(QStringLiteral("a Linux desktop assistant")));
    }

    // The limit is three characters after trimming: " \tab\t " has six but counts as two and
    // fails, while three accented letters pass.
    void canMakePlan_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("can");
        QTest::newRow("two letters") << QStringLiteral("ab") << true << false;
        QTest::newRow("padded two letters") << QStringLiteral(" \tab\t ") << true << false;
        QTest::newRow("three graphemes") << QStringLiteral("e\u0301e\u0301e\u0301") << true << true;
        QTest::newRow("signed out") << QStringLiteral("I run a studio") << false << false;
    }

    void canMakePlan()
    {
        QFETCH(QString, first);
        QFETCH(bool, signedIn);
        QFETCH(bool, can);
        m_signedIn = signedIn;
        InterviewStep page(services());
        page.setAnswer(0, first);
        // A long second answer is present in every row, so the rows show that the first answer
        // alone decides.
        page.setAnswer(1, QStringLiteral("a long second answer that is not enough alone"));
        QCOMPARE(page.canMakePlan(), can);
        QCOMPARE(page.planButtonEnabled(), can);
        QCOMPARE(page.planButtonTitle(), QStringLiteral("Make my starter plan"));
        // The note depends on being signed in, not on the answer's length: the two-letter rows
        // have a disabled button and no note.
        QCOMPARE(page.footNote(), signedIn ? QString()
                                           : QStringLiteral("Making a plan needs Vimsel's AI: sign in under "
                                                            "Settings › Account."));
    }

    void theTitleAndSentenceFollowThePlan()
    {
        InterviewStep page(services());
        QCOMPARE(page.title(), QStringLiteral("A little about you."));
        QCOMPARE(page.caps(), QStringList{QStringLiteral("Right Ctrl")});
        // The sentence comes in two parts with the key caps between them. Joining them with single
        // spaces checks that they read as one sentence.
        QCOMPARE(page.sentence() + QLatin1Char(' ') + page.caps().join(u' ') + QLatin1Char(' ') + page.sentenceEnd(),
                 QStringLiteral("Four quick answers help Vimsel set itself up for your work. Type, or click a box "
                                "and hold Right Ctrl to say it."));
        auto made = planned(fullReply);
        QCOMPARE(made->title(), QStringLiteral("Your starter plan."));
        QCOMPARE(made->sentence(),
                 QStringLiteral("Made from your four answers. Tick what to add; nothing you already have changes."));
        QVERIFY(made->caps().isEmpty());
        // U+2068 and U+2069 isolate the name's text direction, so a right-to-left name can't
        // reorder the words around it. Expected texts that contain a helper's name need both
        // marks.
        QCOMPARE(made->helperTitle(), QStringLiteral("\u2068Atlas\u2069, a helper"));
        QCOMPARE(made->helperRole(), QStringLiteral("Keeps your proposals moving"));
    }

    // The button and the foot note both follow the ticks, with singular and plural wording for one
    // skill and for several, and no mention of a helper that isn't ticked.
    void ticksNameTheButtonAndTheFootNote_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("note");
        QTest::newRow("default") << QStringList{"helper", "skill:Figma", "skill:Proposal writing"}
                                 << "Add \u2068Atlas\u2069 and 2 skills"
                                 << "\u2068Atlas\u2069 joins your helpers. The skills arrive in a few minutes.";
        QTest::newRow("helper alone") << QStringList{"helper"} << "Add \u2068Atlas\u2069" << "\u2068Atlas\u2069 joins your helpers.";
        QTest::newRow("one skill") << QStringList{"skill:Cold email"} << "Add 1 skill"
                                   << "The skill arrives in a few minutes.";
        QTest::newRow("helper and a skill") << QStringList{"helper", "skill:Figma"} << "Add \u2068Atlas\u2069 and 1 skill"
                                            << "\u2068Atlas\u2069 joins your helpers. The skill arrives in a few minutes.";
        QTest::newRow("nothing") << QStringList() << "Add" << "Nothing is added until you tick it.";
    }

    void ticksNameTheButtonAndTheFootNote()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, button);
        QFETCH(QString, note);
        auto page = planned(fullReply);
        // values() makes a separate list of the keys, so unticking inside the loop doesn't change
        // what is being looped over. Clearing the default ticks first leaves exactly the row's
        // ticks.
        for (const QString& key : page->chosen().values())
            page->setChosen(key, false);
        for (const QString& key : ticked)
            page->setChosen(key, true);
        QCOMPARE(page->planButton(), InterviewStep::PlanButton::add);
        QCOMPARE(page->planButtonTitle(), button);
        QCOMPARE(page->planButtonEnabled(), !ticked.isEmpty());
        QCOMPARE(page->footNote(), note);
    }

    // Both entries share one key, so a single tick covers them. The title counts the plan's
    // entries that are ticked, not the keys, and so says 2.
    void aRepeatedSkillCountsTwice()
    {
        StarterPlan plan;
        plan.skills = {QStringLiteral("Figma"), QStringLiteral("Figma")};
        QCOMPARE(InterviewStep::addButtonTitle(plan, {StarterPlan::skillKey(QStringLiteral("Figma"))}),
                 QStringLiteral("Add 2 skills"));
    }

    void confirmations_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<int>("skills");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("rest");
        // With nothing added there is no message at all; the empty lead stands for that in
        // confirmations().
        QTest::newRow("nothing") << QString() << 0 << QString() << QString();
        QTest::newRow("one skill") << QString() << 1 << "Added 1 skill." << "The skill arrives in a few minutes.";
        QTest::newRow("two skills") << QString() << 2 << "Added 2 skills." << "They arrive in a few minutes.";
        QTest::newRow("helper") << "Atlas" << 0 << "Added \u2068Atlas\u2069." << "\u2068Atlas\u2069 is pinned in your helpers.";
        QTest::newRow("helper and skills")
            << "Atlas" << 2 << "Added \u2068Atlas\u2069 and 2 skills."
            << "They arrive in a few minutes. \u2068Atlas\u2069 is pinned in your helpers.";
        // A name the interview's answer made neither reorders nor breaks them.
        QTest::newRow("a name with controls") << QStringLiteral("Atl\u202Eas\nSaid") << 1
                                              << QStringLiteral("Added \u2068Atlas Said\u2069 and 1 skill.")
                                              << QStringLiteral("The skill arrives in a few minutes. \u2068Atlas Said\u2069 is "
                                                                "pinned in your helpers.");
    }

    void confirmations()
    {
        QFETCH(QString, helper);
        QFETCH(int, skills);
        QFETCH(QString, lead);
        QFETCH(QString, rest);
        const std::optional<InterviewStep::Added> added =
            InterviewStep::addedMessage(helper.isEmpty() ? std::nullopt : std::optional(helper), skills);
        QCOMPARE(added.has_value(), !lead.isEmpty());
        if (added)
            QCOMPARE(*added, (InterviewStep::Added{lead, rest}));
    }

    // Answers lose outer spaces and closing stops, and the ones left empty are skipped. A later
    // answer starts in lower case, so "Proposals" becomes "proposals" and "A" becomes "a", but
    // "NASA" and the word "I" keep their capitals.
    void summaries_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("summary");
        QTest::newRow("stops and capitals")
            << QStringList{"I run a studio.", "", "Proposals take forever!", "x"}
            << "I run a studio · proposals take forever · x";
        QTest::newRow("two capitals and a lone I")
            << QStringList{"\n maps \t", "NASA work", "I hate email", "A"} << "maps · NASA work · I hate email · a";
        // Nothing is left of any answer, so the summary is empty, without stray separators.
        QTest::newRow("only stops") << QStringList{"...", "!", "", ""} << "";
    }

    void summaries()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, summary);
        QCOMPARE(InterviewStep::answersSummary(answers), summary);
    }

    void editDoneAndCancel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("link");
        QTest::newRow("unchanged") << QStringLiteral("I run a studio") << "Done";
        QTest::newRow("changed") << QStringLiteral("I run a bakery") << "Cancel";
    }

    // Leaving the editor without a new plan puts back the answers the plan was made from. The link
    // says beforehand which case it is: "Done" if nothing differs, "Cancel" if typing would be
    // lost.
    void editDoneAndCancel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, link);
        auto page = planned(fullReply);
        QCOMPARE(page->editLink(), QStringLiteral("Edit"));
        QVERIFY(page->showsTasks());
        page->toggleEditing();
        QVERIFY(page->editing());
        QVERIFY(!page->showsTasks());
        // While editing, the same button asks for a new plan instead of adding ticks, and the foot
        // note about the ticks goes away.
        QCOMPARE(page->planButtonTitle(), QStringLiteral("Make a new plan"));
        QCOMPARE(page->footNote(), QString());
        page->setAnswer(0, typed);
        QCOMPARE(page->editLink(), link);
        page->toggleEditing();
        QVERIFY(!page->editing());
        QCOMPARE(page->answers().first(), QStringLiteral("I run a studio"));
        QCOMPARE(page->planButton(), InterviewStep::PlanButton::add);
    }

    // Atlas, Figma and Proposal writing are ticked and the last is refused, so the message counts
    // one skill. A failed save moves the helper from the message to the failure text.
    void addingTellsTrulyWhatWasAdded_data()
    {
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("tourName");
        QTest::newRow("saved") << true << "Added \u2068Atlas\u2069 and 1 skill." << QString() << "Atlas";
        QTest::newRow("save failed") << false << "Added 1 skill." << "Couldn't save \u2068Atlas\u2069 to your helpers." << "";
    }

    // The second default skill is refused; the helper's save succeeds or
    // fails in a real helper store.
    void addingTellsTrulyWhatWasAdded()
    {
        QFETCH(bool, saves);
        QFETCH(QString, lead);
        QFETCH(QString, failure);
        QFETCH(QString, tourName);
        // Declared first so that it is destroyed last, after the store and the memory that work
        // inside this folder.
        test::TempDataFolder data;
        test::FakeFileTrash trash(data.path());
        HelperFolders store(data.path(), trash);
        // The presets' files are written on the store's writer.
        StoreWriter::shared().flush();
        // Counted before adding, so the check below doesn't depend on how many presets there are.
        const qsizetype presets = store.helpers().size();
        // This has to come after the flush above: a preset still waiting to be written could
        // otherwise bring the folder back after its removal.
        if (!saves) {
            // A file where the helpers folder was: nothing can be written there.
            QVERIFY(QDir(store.root()).removeRecursively());
            data.writeFile(QStringLiteral("helpers"), "in the way");
        }
        Preferences preferences(data.file(QStringLiteral("preferences.conf")));
        Memory memory(Memory::Services{data.path(), preferences, [this] { return m_memory; }, nullptr, {}});

        // Two services are swapped for the real store and memory. The others still go to the
        // fields, so m_researched and m_done are filled here while m_helpers and m_notes stay
        // empty.
        InterviewStep::Services wired = services();
        // The store's own result is passed back, and from it the page decides between the message
        // and the failure text.
        wired.addHelper = [&store](const StarterPlan::NewHelper& proposed) {
            Helper helper;
            helper.name = proposed.name;
            helper.symbol = proposed.symbol;
            helper.pinned = true;
            return store.add(helper);
        };
        wired.addProfileNote = [&memory](const QString& note) { memory.addProfileNote(note); };
        m_reply = fullReply;
        m_refused = {QStringLiteral("Proposal writing")};
        InterviewStep page(wired);
        page.setAnswer(0, QStringLiteral(" I run a studio\t"));
        page.setAnswer(2, QStringLiteral("email"));
        page.makePlan();
        // Changed after the plan was made, so it must not reach the profile note, which holds the
        // answers the plan came from.
        page.setAnswer(3, QStringLiteral("typed after the plan"));
        page.addChosen();

        QCOMPARE(store.helpers().size(), presets + (saves ? 1 : 0));
        // Both ticked skills were asked for, in the plan's order; the refusal of the second
        // affects just the count in the message.
        QCOMPARE(m_researched, (QStringList{"Figma", "Proposal writing"}));
        QCOMPARE(page.added()->lead, lead);
        QCOMPARE(page.saveFailure(), failure);
        QCOMPARE(tourHelperName(), tourName);
        // A helper that was not saved stays ticked; the rest are cleared.
        QCOMPARE(page.helperOn(), !saves);
        // Adding clears ticks but removes no rows, so the user can still pick the third skill.
        QCOMPARE(page.skillRows().size(), 3);
        // The interview counts as done once, even if saving the helper failed.
        QCOMPARE(m_done, 1);
        QFile profile(memory.filePath(QStringLiteral("profile.md")));
        QVERIFY(profile.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(profile.readAll());
        // The answer is trimmed and the skipped ones leave no gap in the sentence. What stands in
        // the parentheses is not compared; the check after this one covers the closing bracket and
        // the line's end.
        QVERIFY2(text.startsWith(QStringLiteral("# About me\n\n- About me: I run a studio. Slowed down by: email (")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral(")\n")));
    }

    // The page itself asks whether memory is on: addProfileNote is never called, though the fake
    // would have recorded it. Marking the interview done doesn't depend on memory.
    void memoryOffWritesNoNoteButMarksTheInterview()
    {
        m_memory = false;
        auto page = planned(fullReply);
        page->addChosen();
        QVERIFY(m_notes.isEmpty());
        QCOMPARE(m_done, 1);
        QCOMPARE(tourHelperName(), QStringLiteral("Atlas"));
        QVERIFY(page->chosen().isEmpty());
        QCOMPARE(page->footNote(), QString());
        // Only skills this time: the tour forgets the helper, and adding again adds again.
        page->setChosen(StarterPlan::skillKey(QStringLiteral("Cold email")), true);
        page->addChosen();
        QCOMPARE(tourHelperName(), QString());
        QCOMPARE(m_helpers.size(), 1);
        // Two skills from the first add and one from the second. The helper count above stays at 1
        // because it was no longer ticked.
        QCOMPARE(m_researched.size(), 3);
    }

    // A new request that fails leaves the earlier plan in place, so failed() and hasPlan() are
    // true together here, unlike after a first request.
    void aFailedRequestKeepsThePlanAndTheAnswers()
    {
        auto page = planned(fullReply);
        // Differs from the default ticks, so the later check can tell kept ticks from ones set
        // afresh.
        page->setChosen(StarterPlan::helperKey, false);
        m_signedIn = false;
        page->makePlan();
        QVERIFY(page->failed());
        QVERIFY(page->hasPlan());
        QVERIFY(!page->helperOn());
        QCOMPARE(page->answers().first(), QStringLiteral("I run a studio"));
        // Still the first request: signed out, makePlan() fails before it reaches the AI.
        QCOMPARE(m_requests.size(), 1);
    }
};

// The test needs no window, so it runs with a core application and without a display.
QTEST_GUILESS_MAIN(TestInterviewStep)
#include "tst_interviewstep.moc"
