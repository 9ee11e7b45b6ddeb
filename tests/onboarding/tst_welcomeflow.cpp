// The welcome's steps and their saved progress in a real preferences file:
// what a restart brings back, what is written when, what leaving a step
// stops, the starter plan's adoption and the end of the welcome.

#include "ClockSteps.h"
#include "FakeCloud.h"

#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeProgress.h"
#include "store/Preferences.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// Exercises WelcomeFlow on a preferences file, with a scripted cloud, a clock moved by hand and
// callbacks that note what the flow asks for. Most restart tests close one flow and its
// Preferences in an inner scope and open new ones on the same path, or write the file by hand
// first. open() fixes the order the flow needs: begin at the first step, restore, then switch
// saving on. The heard-words slot is shared between the test and the interview, so its content
// shows who holds it. init() removes the file and the notes, since the members outlive a single
// test.
const QString stepKey = QString::fromLatin1(WelcomeFlow::closedOnStepKey);
const QString doneKey = QString::fromLatin1(WelcomeFlow::doneStepsKey);

} // namespace

class TestWelcomeFlow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::FakeCloud m_cloud;
    test::FakeClock m_clock;
    // The one place that receives heard words. The interview puts its own handler here while it
    // listens; null means that nobody does.
    std::function<void(QString)> m_slot;
    QStringList m_researched;
    QList<StarterPlan::NewHelper> m_helpers;
    // Counts and isn't a flag, so that a welcome finished twice would show.
    int m_doneMarks = 0;

    QString prefsPath() const { return m_dir.filePath(QStringLiteral("preferences.conf")); }

    // A flow on the preferences file, opened as the application opens it.
    std::unique_ptr<WelcomeFlow> open(Preferences& preferences, bool restore = true)
    {
        WelcomeFlow::Services services;
        services.preferences = &preferences;
        services.cloud = &m_cloud;
        services.interview.clock = &m_clock;
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.markOnboardingDone = [this] { ++m_doneMarks; };
        services.addHelper = [this](const StarterPlan::NewHelper& helper) {
            m_helpers << helper;
            return true;
        };
        // A skill called "Refused" can't be started, which gives the adoption test a failure to
        // leave out.
        services.researchSkill = [this](const QString& skill) {
            m_researched << skill;
            return skill != u"Refused";
        };
        auto flow = std::make_unique<WelcomeFlow>(services);
        // Saving is switched on last. With it on from the start, beginning at the first step could
        // write over the saved step before it was read.
        flow->startAtWelcome();
        if (restore)
            flow->restoreProgress();
        flow->setPersists(true);
        return flow;
    }

    // The preferences file as an earlier run left it.
    bool writePreferences(const QByteArray& ini) const
    {
        QFile out(prefsPath());
        // QSettings keeps keys without a group under [General], so the lines that follow are read
        // back by their bare names. False if the file can't be opened or nothing is written.
        return out.open(QIODevice::WriteOnly) && out.write("[General]\n" + ini) > 0;
    }

    // The file's text: unchanged text means nothing was written.
    QByteArray file() const
    {
        QFile in(prefsPath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(prefsPath());
        // Signed in by default; a test for the other case resets the token before it opens a flow.
        m_cloud.token = QStringLiteral("tok");
        m_slot = nullptr;
        m_researched.clear();
        m_helpers.clear();
        m_doneMarks = 0;
    }

    // A step saved by one process comes back in the next, from the INI
    // text as Qt writes and reads it.
    void restoresSavedProgress_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("token");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("completed");
        // The steps are numbered 0 to 7, so 9 and -1 are dropped one by one and 1 and 2 stay.
        QTest::newRow("written by a run") << QByteArray("welcome.closedOnStep=3\nwelcome.doneSteps=1, 2, 9, -1\n")
                                          << true << 3 << QList<int>{1, 2};
        // Without a token the welcome opens on its first step, and the saved done steps aren't
        // shown either.
        QTest::newRow("no token") << QByteArray("welcome.closedOnStep=3\nwelcome.doneSteps=1, 2\n") << false << 0
                                  << QList<int>{};
        // A saved first step is nothing to resume, so its done steps are passed over too.
        QTest::newRow("the first step") << QByteArray("welcome.closedOnStep=0\nwelcome.doneSteps=1\n") << true << 0
                                        << QList<int>{};
        QTest::newRow("not a number") << QByteArray("welcome.closedOnStep=x\n") << true << 0 << QList<int>{};
        // 8 is one past the last step, the nearest number that must be turned down.
        QTest::newRow("out of range") << QByteArray("welcome.closedOnStep=8\n") << true << 0 << QList<int>{};
        // The quotes make "a, 2" one string and not a list, and it isn't a step number as a whole.
        QTest::newRow("hand-edited done steps")
            << QByteArray("welcome.closedOnStep=5\nwelcome.doneSteps=\"a, 2\"\n") << true << 5 << QList<int>{};
        // Here it is a real list, but one entry that isn't a number discards the lot. An entry
        // that is a number out of range costs only itself, as in the first row.
        QTest::newRow("a letter among them")
            << QByteArray("welcome.closedOnStep=5\nwelcome.doneSteps=a, 2\n") << true << 5 << QList<int>{};
        // Qt reads a single value without a comma as a plain string and not as a list; it still
        // has to count as one done step.
        QTest::newRow("one done step") << QByteArray("welcome.closedOnStep=2\nwelcome.doneSteps=1\n") << true << 2
                                       << QList<int>{1};
        QTest::newRow("no done steps") << QByteArray("welcome.closedOnStep=2\n") << true << 2 << QList<int>{};
    }
    void restoresSavedProgress()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, token);
        QFETCH(int, step);
        QFETCH(QList<int>, completed);
        QVERIFY(writePreferences(ini));
        const QByteArray before = file();
        if (!token)
            m_cloud.token.reset();
        Preferences preferences(prefsPath());
        auto flow = open(preferences);
        QCOMPARE(int(flow->step()), step);
        QSet<WelcomeStep> expected;
        for (int raw : completed)
            expected.insert(WelcomeStep(raw));
        QCOMPARE(flow->completed(), expected);
        // The resume line goes with a restored step: in the rows that fall back to step 0 it stays
        // hidden.
        QCOMPARE(flow->showsResume(), step != 0);
        // Restoring never writes.
        preferences.flush();
        QCOMPARE(file(), before);
    }

    // An interview closed with the welcome keeps its answers and its plan:
    // opened again, it is over and shown, its step done, and finishing the
    // welcome forgets them.
    void theInterviewSurvivesARestart()
    {
        // The invisible marks around "books" are outside ASCII, so the comparison further down
        // also covers how such characters pass through the file.
        const QList<Interview::Exchange> answers{{QStringLiteral("What do you do?"), QStringLiteral("I write \u2068books\u2069")},
                                                 {QStringLiteral("What takes long?"), QStringLiteral("Research")}};
        StarterPlan plan;
        plan.helper = StarterPlan::NewHelper{QStringLiteral("Scout"), QStringLiteral("Finds sources"),
                                             QStringLiteral("magnifyingglass"), QStringLiteral("Cite them.")};
        plan.skills = {QStringLiteral("Summarise a chapter")};
        plan.tasks = {QStringLiteral("Find three reviews")};
        {
            Preferences preferences(prefsPath());
            auto flow = open(preferences);
            flow->go(WelcomeStep::interview);
            // Puts the answers and the plan in place without running an interview; the flow saves
            // them as it would those of a real one.
            flow->interview()->restore(answers, plan);
        }
        // The first Preferences is gone by now, so what is read here comes from the file.
        Preferences again(prefsPath());
        auto flow = open(again);
        QCOMPARE(flow->step(), WelcomeStep::interview);
        QCOMPARE(flow->interview()->phase(), Interview::Phase::done);
        QCOMPARE(flow->interview()->exchanges().size(), 2);
        QCOMPARE(flow->interview()->exchanges()[0].answer, answers[0].answer);
        QCOMPARE(flow->interview()->plan(), std::optional<StarterPlan>(plan));
        // The test marked nothing as completed: the step counts as done because the interview came
        // back finished.
        QVERIFY(flow->doneSteps().contains(WelcomeStep::interview));
        flow->finish();
        QVERIFY(!again.contains(QString::fromLatin1(WelcomeFlow::interviewAnswersKey)));
        QVERIFY(!again.contains(QString::fromLatin1(WelcomeFlow::starterPlanKey)));
    }

    // What one run saves, a new process on the same file restores.
    void progressSurvivesARestart()
    {
        {
            Preferences preferences(prefsPath());
            auto flow = open(preferences);
            // Three steps forward in this scope, 0 to 3, with one step marked done on the way and
            // step 2 passed without being done.
            flow->goNext();
            flow->markCompleted(WelcomeStep::interview);
            flow->goNext();
            flow->goNext();
            QVERIFY(!flow->showsResume());
        }
        Preferences again(prefsPath());
        auto flow = open(again);
        QCOMPARE(flow->step(), WelcomeStep::circle);
        QCOMPARE(flow->completed(), QSet<WelcomeStep>{WelcomeStep::interview});
        QVERIFY(flow->showsResume());
        // Steps count from 0 in the code and from 1 in the text, so step 3 reads "step 4".
        QCOMPARE(flow->resumeText(),
                 QStringLiteral("You closed the welcome on step 4. Pick up here, or skip the rest."));
        // Signed in, the account step is done, not skipped.
        QCOMPARE(flow->progressLabel(),
                 QStringLiteral("Step 4 of 8, Point. Done: Account, The interview. Skipped: Talk."));
        // Moving by hand ends the resume line and saves the new step: back from 3 is 2.
        flow->goBack();
        QVERIFY(!flow->showsResume());
        QCOMPARE(again.value(stepKey).toInt(), 2);
    }

    // The keyring may answer for the token after the welcome opened: the
    // saved step comes back then, unless the user has moved on.
    void aTokenKnownLateRestoresTheSavedStep_data()
    {
        QTest::addColumn<bool>("movedFirst");
        QTest::addColumn<int>("step");
        QTest::newRow("still on the first step") << false << 3;
        QTest::newRow("moved on meanwhile") << true << 1;
    }
    void aTokenKnownLateRestoresTheSavedStep()
    {
        QFETCH(bool, movedFirst);
        QFETCH(int, step);
        QVERIFY(writePreferences("welcome.closedOnStep=3\nwelcome.doneSteps=1, 2\n"));
        m_cloud.token.reset();
        Preferences preferences(prefsPath());
        auto flow = open(preferences);
        QCOMPARE(flow->step(), WelcomeStep::welcome);
        // Once the user has moved, the saved step must not pull them away: they stay on step 1
        // when the token arrives.
        if (movedFirst)
            flow->go(WelcomeStep::interview);
        m_cloud.token = QStringLiteral("tok");
        // Assigning the token field tells nobody, so the signal is sent by hand, as the late
        // answer would send it.
        Q_EMIT m_cloud.tokenChanged();
        QCOMPARE(int(flow->step()), step);
        QCOMPARE(flow->showsResume(), !movedFirst);
        if (!movedFirst)
            QCOMPARE(flow->completed(), (QSet<WelcomeStep>{WelcomeStep(1), WelcomeStep(2)}));
    }

    // Marking a done step again, Back on the first step and Next on the last
    // write nothing.
    void writesOnlyOnAChange()
    {
        Preferences preferences(prefsPath());
        // Opened without restoring; the check that follows holds that opening by itself writes no
        // step.
        auto flow = open(preferences, false);
        QVERIFY(!preferences.value(stepKey).isValid());
        flow->goBack();
        QVERIFY(!preferences.value(stepKey).isValid());
        flow->markCompleted(WelcomeStep::help);
        QCOMPARE(preferences.value(doneKey).toStringList(), QStringList{QStringLiteral("2")});
        // Removing the key makes a second write visible: if marking the same step again saved
        // anything, the key would be back. The step key is tested the same way below.
        preferences.remove(doneKey);
        flow->markCompleted(WelcomeStep::help);
        QVERIFY(!preferences.value(doneKey).isValid());
        flow->go(WelcomeStep::finish);
        preferences.remove(stepKey);
        flow->goNext();
        QCOMPARE(flow->step(), WelcomeStep::finish);
        QVERIFY(!preferences.value(stepKey).isValid());
    }

    // The footer and header by step.
    void hintsAndButtonsFollowTheStep()
    {
        Preferences preferences(prefsPath());
        m_cloud.token.reset();
        auto flow = open(preferences);
        QCOMPARE(flow->hint(), QStringLiteral("Sign in to continue."));
        QVERIFY(!flow->continueEnabled() && !flow->continuePrimary() && !flow->skipSetupShown());
        // Return does nothing while Continue is disabled, so the welcome can't be left before
        // signing in.
        flow->pressReturn();
        QCOMPARE(flow->step(), WelcomeStep::welcome);
        QSignalSpy changed(flow.get(), &WelcomeFlow::stepChanged);
        m_cloud.setAccount(CloudAccount{});
        // The step is still the first one; the signal comes anyway, so that whatever shows the
        // hint and the buttons reads them again.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(flow->hint(), QStringLiteral("Press return to continue."));
        QVERIFY(flow->continueEnabled() && flow->continuePrimary() && flow->skipSetupShown());
        flow->pressReturn();
        QCOMPARE(flow->step(), WelcomeStep::interview);
        QCOMPARE(flow->hint(), QStringLiteral("Try it once, or continue without it."));
        // A step not yet done can be passed, but Continue isn't the main button until the step is
        // marked completed.
        QVERIFY(flow->continueEnabled() && !flow->continuePrimary());
        flow->markCompleted(WelcomeStep::interview);
        QCOMPARE(flow->hint(), QStringLiteral("Press return to continue."));
        QVERIFY(flow->continuePrimary());
        flow->go(WelcomeStep::finish);
        QCOMPARE(flow->hint(), QStringLiteral("Watch the top of your screen."));
        // The last step hides its buttons at first. The final ones appear with
        // setFinishRevealed(true), and the hint goes at the same time.
        QVERIFY(!flow->skipSetupShown() && !flow->continueShown() && !flow->finalButtonsShown());
        flow->setFinishRevealed(true);
        QVERIFY(flow->finalButtonsShown());
        QVERIFY(flow->hint().isEmpty());
    }

    void progressMarks()
    {
        const QSet<WelcomeStep> done{WelcomeStep::interview};
        QList<WelcomeProgress::Mark> marks;
        for (WelcomeStep step : allWelcomeSteps())
            marks << WelcomeProgress::mark(step, WelcomeStep::circle, done);
        using M = WelcomeProgress::Mark;
        // Seen from step 3 with step 1 done: 0 and 2 are passed, 1 is done, 3 is current and 4 to
        // 7 lie ahead.
        QCOMPARE(marks, (QList<M>{M::passed, M::done, M::passed, M::current, M::ahead, M::ahead, M::ahead, M::ahead}));
        QCOMPARE(WelcomeProgress::label(WelcomeStep::welcome, {}), QStringLiteral("Step 1 of 8, Account."));
    }

    // Leaving the interview while it speaks leaves it listening, and the
    // hook it held is given back.
    void leavingWhileSpeaking()
    {
        Preferences preferences(prefsPath());
        auto flow = open(preferences, false);
        flow->go(WelcomeStep::interview);
        flow->interview()->start();
        QCOMPARE(flow->interview()->phase(), Interview::Phase::speaking);
        flow->goNext();
        QCOMPARE(flow->interview()->phase(), Interview::Phase::listening);
        QVERIFY(!m_slot);
        // Time moves past the point where the speech would have ended; the interview must not take
        // the slot again from a page nobody is on.
        test::advanceWithEvents(m_clock, 10);
        QCOMPARE(flow->interview()->phase(), Interview::Phase::listening);
        QVERIFY(!m_slot);
    }

    // A job question waiting in the slot keeps its hook across page changes;
    // the welcome's own handler is given back.
    void aJobQuestionKeepsTheSlot()
    {
        Preferences preferences(prefsPath());
        auto flow = open(preferences, false);
        QStringList heard;
        // Stands for a question that was waiting before the interview began; its handler has to be
        // in the slot first.
        m_slot = [&heard](const QString& words) { heard << words; };
        flow->go(WelcomeStep::interview);
        flow->interview()->start();
        test::advanceWithEvents(m_clock, 10);
        QCOMPARE(flow->interview()->phase(), Interview::Phase::listening);
        flow->goNext();
        QVERIFY(m_slot);
        // The words go to the earlier handler, and the empty exchanges below show that the
        // interview didn't take them as an answer.
        m_slot(QStringLiteral("yes"));
        QCOMPARE(heard, QStringList{QStringLiteral("yes")});
        QVERIFY(flow->interview()->exchanges().isEmpty());
    }

    // Finishing: the flag, the keys gone, the step left, the window closed;
    // the plan is adopted only by the final buttons.
    void finishing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("skip setup") << "skip";
        QTest::newRow("start using") << "start";
        QTest::newRow("show me around") << "around";
    }
    void finishing()
    {
        QFETCH(QString, way);
        Preferences preferences(prefsPath());
        auto flow = open(preferences, false);
        flow->goNext();
        // Makes sure there is a saved step, otherwise its absence after finishing would prove
        // nothing.
        QVERIFY(preferences.value(stepKey).isValid());
        QSignalSpy finished(flow.get(), &WelcomeFlow::finished);
        if (way == u"skip")
            flow->skipSetup();
        else if (way == u"start")
            flow->startUsing();
        else
            flow->showAroundFirst();
        // Whichever way is taken, the end is reported once and the welcome is marked done once.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_doneMarks, 1);
        QVERIFY(!preferences.value(stepKey).isValid());
        QVERIFY(!preferences.value(doneKey).isValid());
        // No plan yet: nothing adopted either way.
        QCOMPARE(m_helpers.size(), 0);
    }

    // Of a four-skill plan only the first two are researched; one that
    // cannot start is left out of the names.
    void adoptingAPlan()
    {
        test::FakeCloud cloud;
        cloud.token = QStringLiteral("tok");
        // Two kinds of request reach this answer and the token limit tells them apart: 1200 asks
        // for the plan and gets the JSON, anything else is a turn of the interview and is told
        // that it is done.
        cloud.onComplete.answer([](const CompletionRequest& request) -> CloudResult<QString> {
            if (request.maxTokens == 1200)
                return QStringLiteral("{\"helper\": {\"name\": \" Scout \", \"role\": \"Finds\"}, \"skills\": "
                                      "[\"Refused\", \"Figma\", \"Excel\", \"Notion\"]}");
            return QStringLiteral("{\"say\": [\"Noted.\"], \"done\": true}");
        });
        Preferences preferences(prefsPath());
        WelcomeFlow::Services services;
        services.preferences = &preferences;
        services.cloud = &cloud;
        services.interview.clock = &m_clock;
        // Holds the local cloud by reference, which works because the cloud is declared before the
        // flow and outlives it.
        services.interview.complete = [&cloud](CompletionRequest request) { return cloud.complete(request); };
        services.interview.canUseAI = [] { return true; };
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.addHelper = [this](const StarterPlan::NewHelper& helper) {
            m_helpers << helper;
            return true;
        };
        services.researchSkill = [this](const QString& skill) {
            m_researched << skill;
            return skill != u"Refused";
        };
        WelcomeFlow flow(services);
        // Before there is a plan, adopting does nothing and returns no names.
        QVERIFY(flow.adoptStarterPlan().isEmpty());
        flow.interview()->start();
        // The clock has to move before the answer, so that the question is spoken and the
        // interview listens, and again after it, so that the closing words end.
        test::advanceWithEvents(m_clock, 10);
        flow.interview()->answer(QStringLiteral("Design"));
        test::advanceWithEvents(m_clock, 10);
        QCOMPARE(flow.interview()->phase(), Interview::Phase::done);
        // The plan is asked for separately and may arrive after the interview is done, so it is
        // waited for in the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(flow.interview()->plan().has_value(), 20000);
        // The helper's name comes first, without the spaces around it in the JSON, then the skills
        // that started. "Refused" and "Figma" are tried, "Refused" fails, and "Excel" and "Notion"
        // aren't reached; a failure doesn't let the third skill move up.
        QCOMPARE(flow.adoptStarterPlan(), (QStringList{QStringLiteral("Scout"), QStringLiteral("Figma")}));
        QCOMPARE(m_researched, (QStringList{QStringLiteral("Refused"), QStringLiteral("Figma")}));
        // The JSON names no symbol, so the helper gets this one.
        QCOMPARE(m_helpers.first().symbol, QStringLiteral("person.fill"));
        // Adopting also leaves the helper's name where the tour reads it, outside the flow.
        QCOMPARE(tourHelperName(), QStringLiteral("Scout"));
    }

    void keyCapNames_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("name");
        QTest::newRow("letter") << "A" << "a";
        QTest::newRow("control glyph") << "\u2303" << "control";
        // "Ctrl" by itself is spelled out like the glyph above it, but inside "Right Ctrl" it is
        // merely put in lower case: the whole cap is matched, not its words.
        QTest::newRow("Ctrl") << "Ctrl" << "control";
        QTest::newRow("Super") << "Super" << "super";
        QTest::newRow("Right Ctrl") << "Right Ctrl" << "right ctrl";
    }
    void keyCapNames()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, name);
        QCOMPARE(keyCapName(symbol), name);
    }
};

QTEST_GUILESS_MAIN(TestWelcomeFlow)
#include "tst_welcomeflow.moc"
