/*
 * Follows a skill research from the idea to the stored skill. The researcher starts a background
 * job with a brief and notes it as pending in the preferences; once the job has ended it reads
 * output/skill.md, adds the skill to the store and records an outcome. No agent runs here: the
 * fixture's finish() writes the file and then changes the job's status, which is what the
 * researcher reacts to. Tests that expect a result call start() first, as nothing is settled
 * before it. The pending note outlives the researcher, so a later one can settle the job.
 */
#include "connectors/SkillResearcher.h"
#include "jobs/BackgroundJobs.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include "FakeCompanionCursor.h"
#include "FakeFileTrash.h"
#include "FakeSoundCues.h"
#include "JobsFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Research over a real job list (no agent runs) and a store of its own.
struct ResearchFixture {
    // Members are built in the order they are declared: the rest take their paths from the job
    // fixture's data folder, and the store is handed the preferences and the trash, so it has to
    // follow them.
    JobsFixture jobs;
    Preferences preferences{jobs.data.file(QStringLiteral("preferences.conf"))};
    FakeFileTrash trash{jobs.data.path()};
    Store store{jobs.data.path(), Store::Services{preferences, trash, false}};
    FakeCompanionCursor cursor;
    FakeSoundCues cues;
    double seconds = 1000;

    // Three places for running jobs; the refusal test fills exactly these.
    ResearchFixture() { jobs.parallel = 3; }

    std::unique_ptr<SkillResearcher> make()
    {
        // A second call reuses the job list, so the new researcher finds the jobs of the one
        // before, as after a restart.
        if (!jobs.jobs)
            jobs.make();
        SkillResearcher::Services services;
        services.jobs = jobs.jobs.get();
        services.store = &store;
        services.preferences = &preferences;
        services.companion = &cursor;
        services.cues = &cues;
        // Reads the fixture's time at each call, so a test can move it by hand. The fixture must
        // stay where it is and outlive the researcher.
        services.now = [this] { return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000)); };
        return std::make_unique<SkillResearcher>(services);
    }
    Job researched(SkillResearcher& research, const QString& idea)
    {
        // A failing QVERIFY returns without a value, which a function returning a Job cannot do,
        // so the check sits in a lambda called on the spot.
        [&] { QVERIFY(research.research(idea)); }();
        // New jobs go to the front of the list, so the first is the one just started.
        return jobs.jobs->jobs().first();
    }
    QString output(const Job& job) const { return jobs.jobs->folder(job) + QStringLiteral("/output"); }
    void finish(const Job& job, const QByteArray& skillFile, Job::Status status = Job::Status::done)
    {
        // A null array means no file is written, and whatever a test has put there stays as it is.
        if (!skillFile.isNull())
            jobs.data.writeFile(QDir(jobs.data.path()).relativeFilePath(output(job) + QStringLiteral("/skill.md")),
                                skillFile);
        // Comes last because the status change makes the researcher read the file at once; a file
        // written afterwards would be missed.
        jobs.jobs->updateJob(job.id, [status](Job& j) { j.status = status; });
    }
};

// The lines between the two --- marks are the fields of the skill, and the body after them becomes
// its instructions.
QByteArray skillFile(const QString& name, const QByteArray& body = "Use the left panel.")
{
    return "---\nname: " + name.toUtf8() + "\nsummary: Tips\nsites: example.com\n---\n" + body;
}

} // namespace

class TstSkillResearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startingResearch();
    void refusals();
    void doneJobAddsTheSkill();
    void replacedSkillsAreKeptAsFiles();
    void noSkillThisTime_data();
    void noSkillThisTime();
    void failedJobLeavesNoOutcome();
    void settledAfterARestart();
    void sources_data();
    void sources();
    void thirtyOutcomesAtMost();
    void researchAgain();
};

void TstSkillResearch::startingResearch()
{
    ResearchFixture f;
    const auto research = f.make();
    const QString idea = QStringLiteral("  ") + QString(500, u'i') + QStringLiteral("\n");
    const Job job = f.researched(*research, idea);
    // One idea is cut to three lengths after its outer whitespace is gone: 40 characters in the
    // title, 300 in the brief and 30 plus an ellipsis in the bubble.
    QCOMPARE(job.title, QStringLiteral("Skill: ") + QString(40, u'i'));
    QVERIFY(job.brief.startsWith(QStringLiteral("Write a Vimsel skill for: ") + QString(300, u'i') +
                                 QStringLiteral("\nVimsel is a Linux desktop assistant")));
    QVERIFY(job.brief.contains(u"\napps: desktop-entry ids"));
    QVERIFY(job.brief.endsWith(u"Also put the sources you used on the page as links."));
    QCOMPARE(f.cursor.bubbles, QStringList{QStringLiteral("Researching a skill for ") + QString(30, u'i') + QChar(0x2026)});
    // The pending note is keyed by the job's id in capitals and without braces; a lookup in
    // another form would miss it.
    QCOMPARE(f.preferences.value(QStringLiteral("skillResearch")).toMap().keys(),
             QStringList{job.id.toString(QUuid::WithoutBraces).toUpper()});
}

void TstSkillResearch::refusals()
{
    ResearchFixture f;
    const auto research = f.make();
    QVERIFY(!research->research(QStringLiteral(" \n ")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.jobs.jobs->startJob(QStringLiteral("Busy"), QString(), std::nullopt, std::nullopt));
    QVERIFY(!research->research(QStringLiteral("Figma")));
    f.jobs.signedIn = false;
    // Frees one of the three places, so that the next refusal can only come from the missing
    // sign-in.
    f.jobs.jobs->stopJob(f.jobs.jobs->jobs().first().id);
    QVERIFY(!research->research(QStringLiteral("Figma")));
    // The key was never written at all. After a settled job it is there but holds an empty map.
    QVERIFY(!f.preferences.value(QStringLiteral("skillResearch")).isValid());
    QVERIFY(f.cursor.bubbles.isEmpty());
}

void TstSkillResearch::doneJobAddsTheSkill()
{
    ResearchFixture f;
    const auto research = f.make();
    research->start();
    QSignalSpy recorded(research.get(), &SkillResearcher::outcomeRecorded);
    const Job job = f.researched(*research, QStringLiteral("Example app"));
    // The links start behind 13,000 letters, past the cut at 12,000, and still count as one source
    // below. So sources are counted in the uncut text, and a repeated link counts once.
    f.finish(job, skillFile(QStringLiteral("Example"), QByteArray(13000, 'b') + " https://a.example/x https://a.example/x"));
    // No waiting is needed: the job is settled before finish() returns.
    QCOMPARE(recorded.size(), 1);
    const Skill added = f.store.settings().skills.first();
    QCOMPARE(added.name, QStringLiteral("Example"));
    QCOMPARE(added.instructions.size(), 12000);
    QVERIFY(added.enabled && !added.builtIn);
    QCOMPARE(research->outcome(job.id), std::optional(SkillResearch::Outcome{QStringLiteral("Example"), 1}));
    // The name stands between Unicode isolate marks, so a name written right to left cannot
    // reorder the words around it.
    QCOMPARE(f.cursor.bubbles.last(), QStringLiteral("New skill: \u2068Example\u2069"));
    QCOMPARE(f.cues.played, QList<SoundCues::Cue>{SoundCues::Cue::done});
    QVERIFY(f.preferences.value(QStringLiteral("skillResearch")).toMap().isEmpty());
    // Handled once: later changes of the list add nothing.
    f.jobs.jobs->updateJob(job.id, [](Job& j) { j.note = QStringLiteral("x"); });
    QCOMPARE(f.store.settings().skills.size(), 1);
}

// Every user skill of the new name goes, hand-made ones too, but each stays
// in the job's output/ as a skill file; if one cannot be kept, none goes.
void TstSkillResearch::replacedSkillsAreKeptAsFiles()
{
    ResearchFixture f;
    Settings settings = f.store.settings();
    Skill mine;
    // Other capitals than the new skill's name: among the user's skills case does not matter when
    // one is replaced, unlike between a user skill and a built-in.
    mine.name = QStringLiteral("EXAMPLE");
    mine.instructions = QStringLiteral("My own careful notes.");
    Skill other;
    other.name = QStringLiteral("Other");
    settings.skills = {other, mine};
    f.store.setSettings(settings);
    const auto research = f.make();
    research->start();
    const Job job = f.researched(*research, QStringLiteral("Example"));
    f.finish(job, skillFile(QStringLiteral("Example")));
    QStringList names;
    for (const Skill& skill : f.store.settings().skills)
        names.append(skill.name);
    // The new skill goes to the front and the unrelated one keeps its place behind it.
    QCOMPARE(names, (QStringList{"Example", "Other"}));
    // Parsing the kept file shows that it is a full skill file, from which name and instructions
    // can be restored.
    const std::optional<Skill> kept =
        Skill::parse(QString::fromUtf8(f.jobs.data.readFile(
            QDir(f.jobs.data.path()).relativeFilePath(f.output(job) + QStringLiteral("/replaced-skill.md")))));
    QVERIFY(kept);
    QCOMPARE(kept->name, QStringLiteral("EXAMPLE"));
    QCOMPARE(kept->instructions, QStringLiteral("My own careful notes."));

    // A folder where the file would go: nothing is removed.
    settings = f.store.settings();
    // The store now holds Example, Other and EXAMPLE, so two skills carry the name of the next
    // result.
    settings.skills.append(mine);
    f.store.setSettings(settings);
    const Job again = f.researched(*research, QStringLiteral("Example"));
    QVERIFY(QDir().mkpath(f.output(again) + QStringLiteral("/replaced-skill.md")));
    f.finish(again, skillFile(QStringLiteral("example")));
    names.clear();
    for (const Skill& skill : f.store.settings().skills)
        names.append(skill.name);
    // The new skill is added even though neither old one could be kept, which makes four, three of
    // them with the same name apart from capitals.
    QCOMPARE(names, (QStringList{"example", "Example", "Other", "EXAMPLE"}));
}

void TstSkillResearch::noSkillThisTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("missing file") << 0;
    QTest::newRow("no name line") << 1;
    QTest::newRow("a link to a skill file") << 2;
    QTest::newRow("a FIFO") << 3;
}

void TstSkillResearch::noSkillThisTime()
{
    QFETCH(int, kind);
    ResearchFixture f;
    const auto research = f.make();
    research->start();
    const Job job = f.researched(*research, QStringLiteral("Example"));
    const QString file = f.output(job) + QStringLiteral("/skill.md");
    if (kind == 1)
        f.finish(job, "---\nsummary: x\n---\nbody");
    if (kind == 2) {
        // The target is a valid skill file, so only refusing to follow the link can give the
        // expected lack of a skill.
        const QString elsewhere = f.jobs.data.file(QStringLiteral("planted.md"));
        f.jobs.data.writeFile(QStringLiteral("planted.md"), skillFile(QStringLiteral("Planted")));
        QVERIFY(QFile::link(elsewhere, file));
    }
    if (kind == 3)
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    // Kind 1 has finished its job above. For the others the link or FIFO is already in place, and
    // the null array leaves it untouched.
    if (kind != 1)
        f.finish(job, QByteArray());
    QVERIFY(f.store.settings().skills.isEmpty());
    const std::optional<SkillResearch::Outcome> outcome = research->outcome(job.id);
    // A job that is done without a skill still records an outcome, with no name and no sources; a
    // failed job records none.
    QCOMPARE(outcome, std::optional(SkillResearch::Outcome{std::nullopt, 0}));
    QCOMPARE(f.cursor.bubbles.last(), QStringLiteral("No skill this time"));
    QCOMPARE(SkillResearch::headline(*outcome), QStringLiteral("The research didn't produce a skill."));
    QCOMPARE(research->detail(*outcome),
             QStringLiteral("It found no official docs to learn from. Point it at a guide, or try a narrower idea."));
}

void TstSkillResearch::failedJobLeavesNoOutcome()
{
    ResearchFixture f;
    const auto research = f.make();
    research->start();
    const Job job = f.researched(*research, QStringLiteral("Example"));
    // The skill file is valid, so the status alone keeps it from being added. The pending note
    // must go all the same.
    f.finish(job, skillFile(QStringLiteral("Example")), Job::Status::failed);
    QCOMPARE(research->outcome(job.id), std::nullopt);
    QVERIFY(f.store.settings().skills.isEmpty());
    QVERIFY(f.preferences.value(QStringLiteral("skillResearch")).toMap().isEmpty());
}

void TstSkillResearch::settledAfterARestart()
{
    ResearchFixture f;
    Job job;
    {
        // This researcher is gone before the job ends, so only the note in the preferences still
        // ties the job to a skill.
        const auto research = f.make();
        job = f.researched(*research, QStringLiteral("Example"));
    }
    f.finish(job, skillFile(QStringLiteral("Example")));
    const auto research = f.make();
    // Making a researcher settles nothing; start() goes through the jobs that ended in the
    // meantime.
    QVERIFY(f.store.settings().skills.isEmpty());
    research->start();
    QCOMPARE(f.store.settings().skills.size(), 1);
    QVERIFY(research->outcome(job.id));
}

void TstSkillResearch::sources_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("repeated link") << QStringLiteral("https://a.example/x and (https://a.example/x)") << 1;
    QTest::newRow("plain http") << QStringLiteral("http://a.example/x") << 0;
    // Three links with two different addresses: the bracket, angle bracket or quote behind each
    // must not become part of it, or the two equal ones would differ.
    QTest::newRow("stops at quotes and brackets")
        << QStringLiteral("[a](https://a.example/1) <https://a.example/2> \"https://a.example/1\"") << 2;
    QString many;
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("https://docs.example/%1\n").arg(i);
    // All 1,000 addresses differ, so 999 is the ceiling of the count and not the result of
    // dropping repeats.
    QTest::newRow("1,000 links") << many << 999;
}

void TstSkillResearch::sources()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(SkillResearcher::countSources(text), count);
}

void TstSkillResearch::thirtyOutcomesAtMost()
{
    ResearchFixture f;
    const auto research = f.make();
    research->start();
    QList<QUuid> ids;
    for (int i = 0; i < 31; ++i) {
        const Job job = f.researched(*research, QStringLiteral("Idea %1").arg(i));
        ids.append(job.id);
        // One second per round gives the outcomes a clear order of age.
        f.seconds += 1;
        f.finish(job, QByteArray());
    }
    QCOMPARE(f.preferences.value(QStringLiteral("skillResearchOutcomes")).toMap().size(), 30);
    // The 31st outcome pushes out the oldest, idea 0; idea 1 is then the oldest one kept.
    QCOMPARE(research->outcome(ids.first()), std::nullopt);
    QVERIFY(research->outcome(ids[1]));
    QVERIFY(research->outcome(ids.last()));
}

void TstSkillResearch::researchAgain()
{
    ResearchFixture f;
    const auto research = f.make();
    research->start();
    const Job job = f.researched(*research, QStringLiteral("Pivot tables"));
    f.finish(job, QByteArray());
    QVERIFY(research->researchAgain(job.id));
    QCOMPARE(f.jobs.jobs->jobs().first().title, QStringLiteral("Skill: Pivot tables"));

    // Without an outcome the title gives the idea.
    const auto lone = f.jobs.jobs->startJob(QStringLiteral("Skill: Gantt charts"), QString(), std::nullopt, std::nullopt);
    // The "Skill: " prefix is taken off the title first; otherwise it would turn up in the brief.
    QVERIFY(research->researchAgain(lone->id));
    QCOMPARE(f.jobs.jobs->jobs().first().brief.section(u'\n', 0, 0),
             QStringLiteral("Write a Vimsel skill for: Gantt charts"));

    f.jobs.signedIn = false;
    QVERIFY(!research->researchAgain(job.id));
    // Asking again answers a refusal with a bubble, whereas a refused research() shows none.
    QCOMPARE(f.cursor.bubbles.last(),
             QStringLiteral("I can't start that research right now; background jobs are busy or not set up."));
    // A caption exists exactly when some shortcut is set to talk. The expected value is worked out
    // from the store, so the test holds whatever the default shortcuts are.
    QCOMPARE(research->talkShortcutCaption().has_value(),
             std::any_of(f.store.settings().customShortcuts.cbegin(), f.store.settings().customShortcuts.cend(),
                         [](const Shortcut& s) { return s.action == ShortcutAction::talk; }));
}

QTEST_GUILESS_MAIN(TstSkillResearch)
#include "tst_skillresearch.moc"
