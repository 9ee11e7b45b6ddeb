#include "ResultsFixture.h"

#include "results/JobResultCardLook.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

class TstResultActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void primaryAction_data();
    void primaryAction();
    void actionTitle_data();
    void actionTitle();
    void progressText_data();
    void progressText();
    void withoutAPageWindowTheOutputOpens();
    void aPageThatIsALinkIsNoPage();
    void aTappedAnswerContinuesTheJob();
};

namespace {

enum class Research { none, skill, noSkill, noSkillCannotStart };

} // namespace

Q_DECLARE_METATYPE(Research)

// The main action as the notice runs it: what it brings up, whether the
// result is put away and whether the notice closes.
void TstResultActions::primaryAction_data()
{
    QTest::addColumn<Job::Status>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<Research>("research");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<bool>("page");
    // "again", "account", "skills", "research", "page", "output" or "".
    QTest::addColumn<QString>("does");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<bool>("closes");
    QTest::newRow("failed: run again") << Job::Status::failed << QStringLiteral("It stopped unexpectedly.")
                                       << Research::none << 0 << false << QStringLiteral("again") << true << false;
    QTest::newRow("signed out") << Job::Status::failed << QStringLiteral("Please sign in again.") << Research::none << 0
                                << false << QStringLiteral("account") << false << true;
    QTest::newRow("research with a skill") << Job::Status::done << QString() << Research::skill << 0 << false
                                           << QStringLiteral("skills") << true << true;
    QTest::newRow("research without one") << Job::Status::done << QString() << Research::noSkill << 0 << false
                                          << QStringLiteral("research") << true << false;
    QTest::newRow("research that cannot start") << Job::Status::done << QString() << Research::noSkillCannotStart << 0
                                                << false << QStringLiteral("research") << false << false;
    QTest::newRow("two outputs") << Job::Status::done << QString() << Research::none << 2 << false
                                 << QStringLiteral("output") << true << true;
    QTest::newRow("a page") << Job::Status::done << QString() << Research::none << 1 << true << QStringLiteral("page")
                            << true << true;
    QTest::newRow("nothing to open") << Job::Status::done << QString() << Research::none << 0 << false
                                     << QStringLiteral("page") << true << true;
}

void TstResultActions::primaryAction()
{
    QFETCH(Job::Status, status);
    QFETCH(QString, summary);
    QFETCH(Research, research);
    QFETCH(int, outputs);
    QFETCH(bool, page);
    QFETCH(QString, does);
    QFETCH(bool, seen);
    QFETCH(bool, closes);
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& job = f.add(QStringLiteral("Work"), status, 60,
                     summary.isEmpty() ? std::nullopt : std::optional<QString>(summary));
    for (int i = 0; i < outputs; ++i) {
        job.outputs.append(QStringLiteral("out%1.txt").arg(i));
        f.write(job, QStringLiteral("output/out%1.txt").arg(i));
    }
    if (page)
        f.write(job, QStringLiteral("page.md"), "# Work\n");
    if (research == Research::skill)
        f.research.outcomes.insert(job.id, {QStringLiteral("Trip planner"), 3});
    else if (research != Research::none)
        f.research.outcomes.insert(job.id, {std::nullopt, 0});
    f.research.starts = research != Research::noSkillCannotStart;
    const QUuid id = job.id;
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.cards().size(), 1);

    bool closed = false;
    deck.openPage(id, [&] { closed = true; });
    QString got;
    if (!f.jobsFixture.runner.launches.isEmpty())
        got = QStringLiteral("again");
    else if (f.settings == QList{SettingsNavigation::Tab::account})
        got = QStringLiteral("account");
    else if (f.settings == QList{SettingsNavigation::Tab::skills})
        got = QStringLiteral("skills");
    else if (!f.research.researched.isEmpty())
        got = QStringLiteral("research");
    else if (f.pages == QList{id})
        got = QStringLiteral("page");
    else if (!f.jobsFixture.opened.isEmpty())
        got = QStringLiteral("output");
    QCOMPARE(got, does);
    QCOMPARE(deck.cards().isEmpty(), seen);
    QCOMPARE(closed, closes);
    if (does == u"output")
        QVERIFY2(f.jobsFixture.opened.constFirst().endsWith(QStringLiteral("/output")),
                 qPrintable(f.jobsFixture.opened.constFirst()));
}

void TstResultActions::actionTitle_data()
{
    QTest::addColumn<QString>("brief");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("one output") << QStringLiteral("Find kettles") << 1 << false << QStringLiteral("Open");
    QTest::newRow("three outputs") << QStringLiteral("Find kettles") << 3 << false << QStringLiteral("Open 3 files");
    QTest::newRow("three outputs and a page") << QStringLiteral("Find kettles") << 3 << true << QStringLiteral("Open");
    QTest::newRow("morning paper") << QStringLiteral("Make the morning paper") << 1 << true << QStringLiteral("Read it");
    QTest::newRow("Morning Paper") << QStringLiteral("Make the Morning Paper") << 1 << true << QStringLiteral("Open");
    QTest::newRow("paper without a page") << QStringLiteral("Make the morning paper") << 1 << false
                                          << QStringLiteral("Open");
}

void TstResultActions::actionTitle()
{
    QFETCH(QString, brief);
    QFETCH(int, outputs);
    QFETCH(bool, page);
    QFETCH(QString, title);
    ResultsFixture f;
    Job& job = f.add(QStringLiteral("Work"));
    job.brief = brief;
    for (int i = 0; i < outputs; ++i)
        job.outputs.append(QStringLiteral("out%1.txt").arg(i));
    if (page)
        f.write(job, QStringLiteral("page.md"));
    const Job made = job;
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.actions().actionTitle(made), title);
}

void TstResultActions::progressText_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 of 4") << 0 << 4 << QStringLiteral("not started");
    QTest::newRow("3 of 4") << 3 << 4 << QStringLiteral("3 of 4 done");
}

void TstResultActions::progressText()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, text);
    Job job;
    for (int i = 0; i < total; ++i)
        job.steps.append({QStringLiteral("Step %1").arg(i), i < done ? QStringLiteral("completed") : QStringLiteral("pending")});
    QCOMPARE(ResultActions::progressText(job), text);
}

void TstResultActions::withoutAPageWindowTheOutputOpens()
{
    ResultsFixture f;
    f.withPageWindow = false;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& job = f.add(QStringLiteral("Work"));
    f.write(job, QStringLiteral("page.md"));
    const QUuid id = job.id;
    ResultDeckService& deck = f.make();
    deck.openPage(id, {});
    QCOMPARE(f.jobsFixture.opened.size(), 1);
    QVERIFY(deck.cards().isEmpty());
}

void TstResultActions::aPageThatIsALinkIsNoPage()
{
    ResultsFixture f;
    Job& job = f.add(QStringLiteral("Work"));
    f.write(job, QStringLiteral("elsewhere.md"));
    QVERIFY(QFile::link(f.folder(job) + QStringLiteral("/elsewhere.md"), f.folder(job) + QStringLiteral("/page.md")));
    const Job made = job;
    ResultDeckService& deck = f.make();
    QVERIFY(!deck.hasPage(made));
    QVERIFY(!deck.hasResult(made));
    // Checked on every call: a real page counts at once.
    QFile::remove(f.folder(made) + QStringLiteral("/page.md"));
    f.write(made, QStringLiteral("page.md"));
    QVERIFY(deck.hasPage(made));
}

// The card's answer continues the job, and the result goes.
void TstResultActions::aTappedAnswerContinuesTheJob()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& job = f.add(QStringLiteral("Tidy"), Job::Status::done, 60,
                     QStringLiteral("OUTCOME: {\"outcome\":\"Where?\",\"ask\":[{\"answer\":\"Desktop\"}]}"));
    const QUuid id = job.id;
    ResultDeckService& deck = f.make();
    JobResultCardLook card({deck, {}});
    card.setJob(id);
    QCOMPARE(card.answers(), QStringList{QStringLiteral("Desktop")});
    card.sendAnswer(QStringLiteral("Desktop"));
    QCOMPARE(f.jobsFixture.runner.launches.size(), 1);
    QCOMPARE(f.jobsFixture.runner.launches.constFirst().job.id, id);
    QVERIFY(f.jobsFixture.runner.launches.constFirst().prompt.contains(QStringLiteral("Desktop")));
    QVERIFY(deck.cards().isEmpty());
}

QTEST_GUILESS_MAIN(TstResultActions)
#include "tst_resultactions.moc"
