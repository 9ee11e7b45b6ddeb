#include "island/GuideRows.h"
#include "island/ProgressLine.h"
#include "island/TalkLook.h"
#include "kit/BrandFonts.h"

#include <QTest>

using namespace vimsel;

using State = AssistantController::State;
using Kind = State::Kind;

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(GuideCard)

namespace {

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

JobSnapshot runningJob(const QString& note, QList<JobSnapshot::Step> steps = {})
{
    JobSnapshot job;
    job.id = QUuid::createUuid();
    job.title = QStringLiteral("Report");
    job.note = note;
    job.steps = std::move(steps);
    return job;
}

State walkthrough(const GuideCard& card)
{
    State state = State::of(Kind::walkthrough);
    state.card = card;
    return state;
}

GuideCard planned()
{
    GuideCard card;
    card.task = QStringLiteral("Crop a photo");
    card.text = QStringLiteral("Click Crop.");
    card.plan = {QStringLiteral("Open"), QStringLiteral("Crop")};
    return card;
}

} // namespace

class TestTalkLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void init() { ProgressLine::sharedCache().clear(); }

    void heights_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("rows");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("height");
        QTest::newRow("idle") << State::idle() << QString() << 420.0 << QList<double>() << 8.0 << 0.0;
        QTest::newRow("listening, words") << State::of(Kind::listening) << QStringLiteral("hi") << 420.0
                                          << QList<double>{20} << 8.0 << 42.0;
        QTest::newRow("listening, none") << State::of(Kind::listening) << QString() << 420.0 << QList<double>() << 8.0 << 42.0;
        QTest::newRow("thinking, empty") << State::of(Kind::thinking) << QString() << 420.0 << QList<double>{18} << 8.0 << 40.0;
        QTest::newRow("thinking, wraps") << State::of(Kind::thinking) << words(40) << 420.0 << QList<double>{40, 18} << 8.0 << 88.0;
        QTest::newRow("answer") << State::of(Kind::answer) << QString() << 420.0 << QList<double>() << 8.0 << 0.0;
        QTest::newRow("confirm, empty") << State::of(Kind::confirm) << QString() << 480.0 << QList<double>{21, 32} << 10.0 << 85.0;
        QTest::newRow("question, long") << State::of(Kind::question, words(60)) << QString() << 480.0
                                        << QList<double>{42, 32} << 10.0 << 6 + 42 + 10 + 32 + 16.0;
        QTest::newRow("agent countdown") << State::of(Kind::agent, QStringLiteral("Starting in 3… Open Mail")) << QString()
                                         << 480.0 << QList<double>{20, 32} << 10.0 << 84.0;
        QTest::newRow("agent failed") << State::of(Kind::agentFailed, QStringLiteral("no window")) << QString() << 480.0
                                      << QList<double>{20, 32} << 10.0 << 84.0;
        QTest::newRow("plain message") << State::of(Kind::message, QStringLiteral("Vimsel is ready")) << QString() << 420.0
                                       << QList<double>{20} << 8.0 << 42.0;
        QTest::newRow("long note three lines") << State::of(Kind::message, words(80)) << QString() << 420.0
                                               << QList<double>{60} << 8.0 << 82.0;
        QTest::newRow("finished line without a job") << State::of(Kind::message, QStringLiteral("Finished: the draft")) << QString()
                                                     << 480.0 << QList<double>{20} << 2.0 << 42.0;
        QTest::newRow("walkthrough") << walkthrough(planned()) << QString() << 500.0 << QList<double>{24, 24, 21, 32} << 10.0
                                     << 153.0;
        GuideCard problem = planned();
        problem.problem = QStringLiteral("The window closed.");
        QTest::newRow("walkthrough problem") << walkthrough(problem) << QString() << 500.0 << QList<double>{24, 20, 32}
                                             << 10.0 << 6 + 24 + 20 + 32 + 20 + 16.0;
        GuideCard wait = planned();
        wait.plan.clear();
        wait.kind = GuideCard::StepKind::wait;
        QTest::newRow("walkthrough wait") << walkthrough(wait) << QString() << 500.0 << QList<double>{24, 21, 16, 32} << 10.0
                                          << 6 + 24 + 21 + 16 + 32 + 30 + 16.0;
        GuideCard web = wait;
        web.canAct = false;
        QTest::newRow("walkthrough from the web") << walkthrough(web) << QString() << 500.0 << QList<double>{24, 21, 32, 32}
                                                  << 10.0 << 6 + 24 + 21 + 32 + 32 + 30 + 16.0;
    }
    void heights()
    {
        QFETCH(State, state);
        QFETCH(QString, caption);
        QFETCH(double, width);
        QFETCH(QList<double>, rows);
        QFETCH(double, gap);
        QFETCH(double, height);
        // A note that is said gets two lines at most.
        const TalkLook::Context quiet{true, false, true, false};
        const TalkLook look = TalkLook::make(state, caption, {}, quiet);
        QCOMPARE(look.rows, rows);
        QCOMPARE(look.width, width);
        QCOMPARE(look.gap, gap);
        QCOMPARE(talkCardHeight(state, caption, {}, quiet), height);
    }

    void saidNotesTakeTwoLines()
    {
        const TalkLook said = TalkLook::make(State::of(Kind::message, words(80)), {}, {}, {});
        QCOMPARE(said.note->kind, TalkNote::Kind::said);
        QCOMPARE(said.rows, QList<double>{40});
        QCOMPARE(said.captionLines, 2);
        const TalkLook cursor = TalkLook::make(State::of(Kind::message, words(80)), {}, {}, {true, false, false, true});
        QCOMPARE(cursor.note->kind, TalkNote::Kind::plain);
        QCOMPARE(cursor.rows, QList<double>{60});
    }

    void voiceOff()
    {
        const State answer = State::of(Kind::answer);
        QVERIFY(!TalkLook::make(answer, {}, {}, {true, false, false, false}).voiceOff);
        QVERIFY(TalkLook::make(answer, {}, {}, {false, false, false, false}).voiceOff);
        QVERIFY(TalkLook::make(answer, {}, {}, {true, true, false, false}).voiceOff);
    }

    void progressOfARunningJob()
    {
        const JobSnapshot job = runningJob(QStringLiteral("Searching the web:   best\n pizza"),
                                   {{QStringLiteral("Outline"), QStringLiteral("completed")}, {QStringLiteral("Write"), QString()}});
        const TalkLook look = TalkLook::make(State::of(Kind::message, QStringLiteral("Searching the web: best pizza")), {}, {job}, {});
        QCOMPARE(look.width, 480.0);
        QCOMPARE(look.rows, (QList<double>{20, 16}));
        QCOMPARE(look.bodyHeight(), 60.0);
        QVERIFY(look.progress);
        QCOMPARE(look.progress->job->id, job.id);
        QCOMPARE(look.progress->kind, IslandText::ProgressKind::web);
        // A finished step of the job names it too.
        const auto finished = ProgressLine::make(QStringLiteral("Finished: Outline"), {job});
        QCOMPARE(finished->job->id, job.id);
        QCOMPARE(finished->kind, IslandText::ProgressKind::finished);
    }

    void progressCache()
    {
        ProgressLine::Cache cache;
        const QString message = QStringLiteral("Reading the files");
        JobSnapshot a = runningJob(message);
        JobSnapshot b = runningJob(message);
        const auto both = ProgressLine::make(message, {a, b}, cache);
        QVERIFY(both);
        QVERIFY(!both->job); // ambiguous: a line, but no job
        QVERIFY(!cache.contains(message));

        b.note = QStringLiteral("Something else");
        QCOMPARE(ProgressLine::make(message, {a, b}, cache)->job->id, a.id);
        QCOMPARE(cache.value(message), a.id);
        // The cached job is taken while it still matches, even beside a new match.
        const JobSnapshot c = runningJob(message);
        QCOMPARE(ProgressLine::make(message, {c, a}, cache)->job->id, a.id);
        // A job that stopped is no longer found.
        a.status = JobSnapshot::Status::done;
        QVERIFY(!ProgressLine::make(message, {a}, cache));
        QVERIFY(!cache.contains(message));
        QVERIFY(!ProgressLine::make(QStringLiteral("   "), {a}, cache));
    }

    void progressCacheStaysSmall()
    {
        ProgressLine::Cache cache;
        QList<JobSnapshot> jobs;
        for (int i = 0; i < 45; ++i)
            jobs.append(runningJob(QStringLiteral("note %1").arg(i)));
        for (int i = 0; i < 45; ++i) {
            QVERIFY(ProgressLine::make(QStringLiteral("note %1").arg(i), jobs, cache));
            QVERIFY(cache.size() <= ProgressLine::cacheLimit + 1);
        }
        QCOMPARE(cache.size(), 4); // emptied at the 42nd insertion
    }

    void guideButtons_data()
    {
        QTest::addColumn<GuideCard>("card");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QString>("note");
        GuideCard first = planned();
        QTest::newRow("first step") << first << QStringList{"Back", "Skip", "I'm stuck", "Do it", "Next"}
                                    << QList<bool>{false, true, true, true, true} << QString();
        GuideCard busy = first;
        busy.number = 3;
        busy.busy = true;
        QTest::newRow("busy") << busy << QStringList{"Back", "Skip", "I'm stuck", "Do it", "Next"}
                              << QList<bool>{false, false, false, false, false} << QString();
        GuideCard wait = first;
        wait.number = 2;
        wait.kind = GuideCard::StepKind::wait;
        QTest::newRow("wait step") << wait << QStringList{"Back", "Skip", "I'm stuck", "Do it", "Next"}
                                   << QList<bool>{true, true, true, false, true} << "Tell me when it's done, or press Next.";
        GuideCard web = first;
        web.number = 2;
        web.canAct = false;
        QTest::newRow("from the web") << web << QStringList{"Back", "Skip", "I'm stuck", "Do it", "Next"}
                                      << QList<bool>{true, true, true, false, true}
                                      << "Do it is off: I found these steps on the web, so I only show the way. This one's yours.";
        GuideCard done = first;
        done.finished = true;
        QTest::newRow("finished") << done << QStringList{"Close", "Save as lesson"} << QList<bool>{true, true} << QString();
        done.replaying = true;
        QTest::newRow("finished lesson") << done << QStringList{"Close"} << QList<bool>{true} << QString();
        GuideCard problem = web;
        problem.problem = QStringLiteral("Lost it");
        QTest::newRow("problem") << problem << QStringList{"End guide", "I'm stuck", "Retry"} << QList<bool>{true, true, true}
                                 << QString();
    }
    void guideButtons()
    {
        QFETCH(GuideCard, card);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, enabled);
        QFETCH(QString, note);
        const GuideRows rows = GuideRows::of(card);
        QStringList gotTitles;
        QList<bool> gotEnabled;
        for (const GuideRows::Button& button : rows.buttons) {
            gotTitles << button.title;
            gotEnabled << button.enabled;
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotEnabled, enabled);
        QCOMPARE(rows.note.value_or(QString()), note);
    }

    void guideSteps()
    {
        GuideCard card = planned();
        card.keys = {QStringLiteral("Ctrl"), QStringLiteral("C")};
        const GuideRows rows = GuideRows::of(card);
        QCOMPARE(rows.keyCaps, (QStringList{QStringLiteral("Ctrl"), QStringLiteral("C")}));
        QCOMPARE(rows.stepLines, 1);
        card.finished = true;
        const GuideRows finished = GuideRows::of(card);
        QCOMPARE(finished.stepText, QStringLiteral("Nice work. Keep it as a lesson to replay any time."));
        QVERIFY(finished.keyCaps.isEmpty());
        QVERIFY(!finished.note);
        card.replaying = true;
        QVERIFY(GuideRows::of(card).lessonBadge);

        QStringList plan;
        for (int i = 0; i < 15; ++i)
            plan << QStringLiteral("Part %1").arg(i);
        const auto parts = GuideRows::planParts(plan, 13);
        QCOMPARE(parts.size(), 12);
        QVERIFY(std::all_of(parts.cbegin(), parts.cend(), [](auto p) { return p == GuideRows::PartState::done; }));
        QCOMPARE(GuideRows::planParts(plan, 1).at(1), GuideRows::PartState::current);
        QVERIFY(!GuideRows::of(GuideCard{}).planStrip);
    }
};

QTEST_MAIN(TestTalkLook)
#include "tst_talklook.moc"
