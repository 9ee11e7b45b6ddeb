/*
 * Drives a JobNotice against recording doubles for its voice, notch, sound cues and result deck,
 * then compares what they collected with what each case expects. Some tests call speakResult
 * directly, while others go through show and then send keys, life ticks or clock steps. The hooks
 * hold references and pointers to locals, so each test declares its doubles before the notice and
 * they outlive it.
 */
#include "jobs/api/ResultDeck.h"
#include "jobs/JobNotice.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"

#include "FakeClock.h"
#include "FakeResultDeck.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

namespace {

// Keeps utterances in order, so one list comparison checks both the wording and how often
// something was spoken.
class RecordingVoice : public NoticeVoice {
public:
    QStringList spoken;
    void speak(const QString& text) override { spoken.append(text); }
};

// Each present call adds one entry to all three lists, so the same index in each describes the
// same call.
class RecordingNotch : public NotchPresenter {
public:
    QList<QObject*> presented;
    QList<bool> takingKeys;
    QStringList labels;
    int dismissed = 0;
    // QPointer turns null if the life object is deleted, which lets a test check for it before
    // reading its values.
    QPointer<NotchLife> life;
    bool isHovered = false;

    void present(QObject* model, const QUrl&, Slot, const QString& label, std::function<void()>) override
    {
        presented.append(model);
        takingKeys.append(false);
        labels.append(label);
    }
    void presentTakingKeys(QObject* model, const QUrl&, Slot slot, const QString& label,
                           std::function<void()>) override
    {
        // On a mismatch QCOMPARE marks the test as failed and returns from this override only, so
        // nothing is recorded and the calling test carries on.
        QCOMPARE(slot, Slot::Notice);
        presented.append(model);
        takingKeys.append(true);
        labels.append(label);
    }
    void dismiss(QObject*) override { ++dismissed; }
    bool hovered() const override { return isHovered; }
    void addLife(QObject*, NotchLife* added) override { life = added; }
};

class RecordingCues : public SoundCues {
public:
    QList<std::pair<Cue, double>> played;
    void play(Cue cue, double volume) override { played.append({cue, volume}); }
};

Job finished(const QString& title, Job::Status status = Job::Status::done)
{
    Job job;
    job.title = title;
    job.status = status;
    return job;
}

} // namespace

// Qt Test finds the private slots through the meta-object. It runs a slot ending in _data first to
// fill a table, then calls its namesake once per row; showsCuesAndLives has no table and runs
// once.
class TstJobNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void speaksOnlyWhenItShould_data();
    void speaksOnlyWhenItShould();
    void questionWaitsForAnIdleAssistant_data();
    void questionWaitsForAnIdleAssistant();
    void showsCuesAndLives();
    void keys_data();
    void keys();
    void questionReadOnce_data();
    void questionReadOnce();
};

void TstJobNotice::speaksOnlyWhenItShould_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("speakAnswers");
    QTest::addColumn<bool>("quietOnCalls");
    QTest::addColumn<bool>("onCall");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("spoken");
    const int done = int(Job::Status::done);
    // The escapes are Unicode's first strong isolate and pop directional isolate. They keep a
    // right-to-left title from reordering the sentence around it, and the comparison includes
    // them.
    QTest::newRow("done without outcome") << done << true << true << false << "" << QStringList{"Finished \u2068Taxes\u2069."};
    QTest::newRow("done with outcome") << done << true << true << false << "Filed." << QStringList{"Filed."};
    QTest::newRow("failed") << int(Job::Status::failed) << true << true << false << "" << QStringList();
    QTest::newRow("stopped") << int(Job::Status::stopped) << true << true << false << "" << QStringList();
    QTest::newRow("answers not spoken") << done << false << true << false << "" << QStringList();
    QTest::newRow("on a call, quiet") << done << true << true << true << "" << QStringList();
    // Differs from the row above only in quietOnCalls, so being on a call is not enough by itself
    // to silence the result.
    QTest::newRow("on a call, not quiet") << done << true << false << true << "" << QStringList{"Finished \u2068Taxes\u2069."};
}

void TstJobNotice::speaksOnlyWhenItShould()
{
    QFETCH(int, status);
    QFETCH(bool, speakAnswers);
    QFETCH(bool, quietOnCalls);
    QFETCH(bool, onCall);
    QFETCH(QString, outcome);
    RecordingVoice voice;
    JobNotice::Hooks hooks;
    hooks.speakAnswers = [&] { return speakAnswers; };
    hooks.quietOnCalls = [&] { return quietOnCalls; };
    hooks.onCall = [&] { return onCall; };
    // Ignores its argument and answers from the row: an empty outcome becomes no outcome at all,
    // otherwise the text comes without a question.
    hooks.parseOutcome = [&](const std::optional<QString>&) {
        return outcome.isEmpty() ? std::nullopt : std::optional<JobNotice::Outcome>({outcome, std::nullopt});
    };
    JobNotice notice(voice, hooks);
    Job job;
    job.title = QStringLiteral("Taxes");
    job.status = Job::Status(status);
    notice.speakResult(job);
    // QTEST fetches the expected column by name, which is why "spoken" has no QFETCH above.
    QTEST(voice.spoken, "spoken");
}

void TstJobNotice::questionWaitsForAnIdleAssistant_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<QStringList>("spoken");
    // The spaces around the question are deliberate: the spoken text must join both parts with a
    // single space, and the bubble must show the question trimmed.
    QTest::newRow("text and question") << "Two flights found." << " Which one? " << true
                                       << QStringList{"Two flights found. Which one?"};
    // The outcome already contains the question, so it must not be read twice.
    QTest::newRow("question already in the text") << "Found two. Which one?" << "Which one?" << true
                                                  << QStringList{"Found two. Which one?"};
    QTest::newRow("assistant busy") << "Two flights found." << "Which one?" << false << QStringList();
}

void TstJobNotice::questionWaitsForAnIdleAssistant()
{
    QFETCH(QString, outcome);
    QFETCH(QString, question);
    QFETCH(bool, idle);
    RecordingVoice voice;
    QStringList bubbles;
    QList<double> cues;
    JobNotice::Hooks hooks;
    hooks.speakAnswers = [] { return true; };
    hooks.parseOutcome = [&](const std::optional<QString>&) {
        return std::optional<JobNotice::Outcome>({outcome, question});
    };
    hooks.showBubble = [&](const QString& text) { bubbles.append(text); };
    hooks.playNeedsYou = [&](double volume) { cues.append(volume); };
    hooks.assistantIdle = [&] { return idle; };
    JobNotice notice(voice, hooks);
    Job job;
    job.status = Job::Status::done;
    notice.speakResult(job);
    // The bubble and the cue must be there as soon as speakResult returns, even in the busy row.
    // Only the speech waits, so nothing has been spoken yet.
    QCOMPARE(bubbles, QStringList{question.trimmed()});
    QCOMPARE(cues, QList<double>{0.6});
    QVERIFY(voice.spoken.isEmpty());
    QVERIFY(notice.hasQuestionVoice());
    // No clock hook is set here, so this spins the event loop until the question voice is gone,
    // for 20 seconds at most. Comparing the spoken list earlier would find it empty in every row.
    QTRY_VERIFY_WITH_TIMEOUT(!notice.hasQuestionVoice(), 20000);
    QTEST(voice.spoken, "spoken");
}

void TstJobNotice::showsCuesAndLives()
{
    RecordingVoice voice;
    RecordingNotch notch;
    RecordingCues cues;
    QList<int> rims;
    JobNotice::Hooks hooks;
    hooks.notch = &notch;
    hooks.cues = &cues;
    hooks.traceRim = [&](int times) { rims.append(times); };
    JobNotice notice(voice, hooks);
    // Set before show, so the new life is expected to start out held.
    notch.isHovered = true;
    notice.show(finished(QStringLiteral("Taxes")), false);
    QVERIFY(notice.isUp());
    QCOMPARE(notice.title(), QStringLiteral("Taxes"));
    QCOMPARE(notch.takingKeys, QList<bool>{true});
    QCOMPARE(cues.played.first(), (std::pair<SoundCues::Cue, double>(SoundCues::Cue::done, 1.0)));
    QCOMPARE(rims, QList<int>{1});
    QVERIFY(notch.life && notch.life->held());
    QCOMPARE(notch.life->total(), 25.0);
    QCOMPARE(notch.life->afterHover(), std::optional<double>(6.0));

    // A second job reuses the card: label, life and title follow it.
    notch.isHovered = false;
    // Moves the life on before the second job arrives, so the later check for 25 covers a restart
    // to the full span.
    notch.life->tick(10);
    notice.show(finished(QStringLiteral("Flights"), Job::Status::failed), true);
    QCOMPARE(notch.labels, (QStringList{"Taxes", "Flights"}));
    // The same model pointer in both calls shows that the card was reused rather than replaced.
    QCOMPARE(notch.presented.first(), notch.presented.last());
    QCOMPARE(cues.played.last().first, SoundCues::Cue::notice);
    QCOMPARE(notch.life->remaining(), 25.0);
    QCOMPARE(notice.title(), QStringLiteral("Flights"));
    QVERIFY(voice.spoken.isEmpty());
    // Ticking away the full 25 takes the notice down. A count of one also proves that the second
    // show did not dismiss the first.
    notch.life->tick(25);
    QVERIFY(!notice.isUp());
    QCOMPARE(notch.dismissed, 1);
}

void TstJobNotice::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("front");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("stillUp");
    // Encodes what the deck should record: "open", "seen" for the shown job, "seen other" for the
    // older one, or a step as text such as "-1". Empty means no deck effect is expected.
    QTest::addColumn<QString>("effect");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << true << false << "open";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0 << true << false << "open";
    // Its own result put away closes the notice; another card's leaves it.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << true << false << "seen";
    QTest::newRow("Delete, another card") << int(Qt::Key_Delete) << 1 << true << true << "seen other";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << true << false << "";
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << true << true << "-1";
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << true << true << "1";
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false << true << "";
}

void TstJobNotice::keys()
{
    QFETCH(int, key);
    QFETCH(int, front);
    QFETCH(QString, effect);
    RecordingVoice voice;
    RecordingNotch notch;
    test::FakeResultDeck deck;
    JobNotice::Hooks hooks;
    hooks.notch = &notch;
    hooks.deck = &deck;
    JobNotice notice(voice, hooks);
    // Before anything is shown every key must be refused, including those the row expects to be
    // used later.
    QVERIFY(!notice.handleKey(key));
    const Job job = finished(QStringLiteral("Taxes"));
    JobSnapshot other;
    other.id = QUuid::createUuid();
    other.title = QStringLiteral("Older");
    deck.deck = {other};
    notice.show(job, false);
    // Set after show, so the row's position is the one in force when the key arrives.
    deck.at = front;
    QTEST(notice.handleKey(key), "used");
    QTEST(notice.isUp(), "stillUp");
    // Compared in every row, so keys other than Return and Enter must leave the opened list empty.
    QCOMPARE(deck.opened, effect == u"open" ? QList<QUuid>{job.id} : QList<QUuid>());
    if (effect == u"seen")
        QCOMPARE(deck.seen, QList<QUuid>{job.id});
    if (effect == u"seen other")
        QCOMPARE(deck.seen, QList<QUuid>{other.id});
    if (effect == u"-1" || effect == u"1")
        QCOMPARE(deck.steps, QList<int>{effect.toInt()});
}

void TstJobNotice::questionReadOnce_data()
{
    QTest::addColumn<bool>("idle");
    QTest::addColumn<bool>("dismissed");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("idle") << true << false << QStringList{"Two found. Which one?"};
    QTest::newRow("busy") << false << false << QStringList();
    QTest::newRow("dismissed") << true << true << QStringList();
}

void TstJobNotice::questionReadOnce()
{
    QFETCH(bool, idle);
    QFETCH(bool, dismissed);
    RecordingVoice voice;
    RecordingNotch notch;
    test::FakeClock clock;
    JobNotice::Hooks hooks;
    hooks.notch = &notch;
    hooks.clock = &clock;
    hooks.speakAnswers = [] { return true; };
    hooks.assistantIdle = [&] { return idle; };
    hooks.parseOutcome = [](const std::optional<QString>&) {
        return std::optional<JobNotice::Outcome>({QStringLiteral("Two found."), QStringLiteral("Which one?")});
    };
    JobNotice notice(voice, hooks);
    notice.show(finished(QStringLiteral("Flights")), true);
    // Dismissing before the clock moves must cancel the pending reading, even with the assistant
    // idle.
    if (dismissed)
        notice.dismiss();
    // Stops just short of 0.9, where the reading must not have happened yet. The next step reaches
    // 0.9 and the last runs on to 5.9, so a second reading would show up as an extra entry and a
    // busy assistant must still have heard nothing.
    clock.advance(0.89);
    QVERIFY(voice.spoken.isEmpty());
    clock.advance(0.01);
    clock.advance(5);
    QTEST(voice.spoken, "spoken");
}

// Runs on a QCoreApplication, giving the timed waits an event loop without needing a display. The
// moc include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstJobNotice)
#include "tst_jobnotice.moc"
