/*
 * Runs a JobQuestionCard on a hand-moved clock and a fake stack, and checks what it sends, says,
 * logs and shows. Fixture gives the card callbacks that read plain flags and write to plain lists,
 * so a test sets the flags, calls show(), submit(), skip() or close(), moves the clock and
 * compares the lists. Speech input is played by calling the shared hook that the card fills while
 * it listens. The last test looks at the loaded QML items themselves, found by object name.
 */
#include "jobs/Job.h"
#include "jobs/api/NoticeVoice.h"
#include "jobs/question/JobQuestionCard.h"
#include "voice/api/SoundCues.h"

#include "FakeClock.h"
#include "FakeNotchStack.h"

#include "kit/surface/NotchCardPanel.h"
#include "NotchCardFit.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// These refer to the plugins by class name so that a static build links them in; without them the
// engine could not find their QML modules.
Q_IMPORT_QML_PLUGIN(Vimsel_JobsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Keeps each text in the order it was asked for, so an empty list proves that the card has
// requested no speech up to that point.
class RecordingVoice : public NoticeVoice {
public:
    QStringList spoken;
    void speak(const QString& text) override { spoken.append(text); }
};

// Keeps each cue with its volume, so a test can check how many were played as well as which and
// how loud.
class RecordingCues : public SoundCues {
public:
    QList<std::pair<Cue, double>> played;
    void play(Cue cue, double volume) override { played.append({cue, volume}); }
};

// One card on a fake clock and stack, answering as `accept` says.
QQmlEngine* sharedEngine()
{
    // Built on the first call and then shared by all fixtures; it is not deleted, so it outlives
    // each card. The first call comes from a test, after QTEST_MAIN has made the application
    // object.
    static QQmlEngine* engine = [] {
        auto* made = new QQmlEngine;
        // QML modules compiled into the program's resources are looked up under this prefix.
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    return engine;
}

// The order of the members matters: card is declared last and so destroyed first, while the clock,
// stack, hook and lists it points to still exist. The callbacks capture this, so a Fixture has to
// stay where it was built.
struct Fixture {
    test::FakeClock clock;
    test::FakeNotchStack stack;
    RecordingVoice voice;
    RecordingCues cues;
    // The one slot for heard words, which the card gets by pointer. A test calls it to play spoken
    // words, or fills it first to play another owner.
    std::function<void(QString)> hook;
    // Filled before accept is returned, so refused attempts are recorded here too.
    QList<std::pair<QUuid, QString>> answers;
    QStringList bubbles;
    QStringList log;
    // Adds up the counts passed to traceRim, not the number of calls.
    int rims = 0;
    bool accept = true;
    bool speakAnswers = true;
    bool idle = true;
    bool quiet = false;
    std::unique_ptr<JobQuestionCard> card;

    Fixture()
    {
        JobQuestionCard::Services s;
        s.stack = &stack;
        s.engine = sharedEngine();
        s.answer = [this](const QUuid& id, const QString& text) {
            answers.append({id, text});
            return accept;
        };
        s.heardHook = &hook;
        // The flag is dropped, but empty texts are kept: an empty string in bubbles is how
        // clearing the bubble shows up.
        s.showBubble = [this](const QString& text, bool) { bubbles.append(text); };
        s.cues = &cues;
        s.traceRim = [this](int times) { rims += times; };
        s.voice = &voice;
        // The flags are read when the card asks, not copied here, so a test may change them after
        // the card is built.
        s.speakAnswers = [this] { return speakAnswers; };
        s.assistantIdle = [this] { return idle; };
        s.stayQuiet = [this] { return quiet; };
        s.talkKeyCaps = [] { return QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}; };
        s.log = [this](const QString& line) { log.append(line); };
        card = std::make_unique<JobQuestionCard>(clock, s);
    }

    // The id is whatever Job gives itself; the queue tests depend on two jobs having different
    // ones.
    static Job job(const QString& title, int asked = 1)
    {
        Job j;
        j.title = title;
        j.questionsAsked = asked;
        return j;
    }
    // Leaves the third field empty and takes the real time, not that of the fake clock.
    static JobQuestion question(const QString& ask, QStringList answers = {})
    {
        return JobQuestion{ask, answers, QString(), QDateTime::currentDateTimeUtc()};
    }
};

} // namespace

// Qt Test runs the slots in the order declared, and a slot ending in _data supplies the rows for
// the slot of the same name. Each test builds its own Fixture, so they share nothing but the QML
// engine.
class TstQuestionCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queuesOneQuestionPerJob();
    void closingAJob_data();
    void closingAJob();
    void readsAloudOnlyWhenItShould_data();
    void readsAloudOnlyWhenItShould();
    void voiceWindowEndsAfter75Seconds();
    void hookTakenByAnotherOwner();
    void heardWordsAnswer_data();
    void heardWordsAnswer();
    void refusedAnswer_data();
    void refusedAnswer();
    void skipSendsEmptyWithText();
    void itemLimits_data();
    void itemLimits();
    void headerAndStatusTexts();
    void viewFollowsTheCard();
};

namespace {

// Searches the card's item tree by object name and gives null when there is no panel or no such
// item. The cast is unchecked and relies on panel() being a NotchCardPanel.
QQuickItem* part(JobQuestionCard& card, const char* name)
{
    auto* panel = static_cast<NotchCardPanel*>(card.panel());
    return panel ? panel->card()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

// isVisible() also takes the parents into account, so an item inside a hidden one is not shown.
// Null counts as not shown, which means a negated check also holds for an item that does not
// exist.
bool shown(QQuickItem* item)
{
    return item && item->isVisible();
}

} // namespace

void TstQuestionCard::queuesOneQuestionPerJob()
{
    Fixture f;
    const Job first = Fixture::job(QStringLiteral("Taxes"));
    const Job second = Fixture::job(QStringLiteral("Trip"));
    f.card->show(first, Fixture::question(QStringLiteral("Which year?")));
    // Too short for the first question to be read aloud, which happens only after about 0.9 s.
    f.clock.advance(0.3);
    f.card->show(second, Fixture::question(QStringLiteral("Which city?")));
    // A second question from a job already on the card is neither queued nor swapped in: waiting()
    // stays at 1 and the current job stays the first.
    f.card->show(first, Fixture::question(QStringLiteral("Again?")));
    QCOMPARE(f.card->current()->jobID, first.id);
    QCOMPARE(f.card->waiting(), 1);
    QCOMPARE(f.card->trailing(), QStringLiteral("1 more waiting"));
    QCOMPARE(f.stack.presented.first().slot, NotchStack::Slot::Step);
    // One cue although show() ran three times: a question gets its cue and rim when it comes onto
    // the card, not when it is queued.
    QCOMPARE(f.cues.played.size(), 1);
    QCOMPARE(f.cues.played.first().first, SoundCues::Cue::needsYou);
    QCOMPARE(f.cues.played.first().second, 0.7);
    QCOMPARE(f.rims, 2);

    // The blanks around the answer are cut, so four characters are sent, and the next question
    // comes up within the same call.
    f.card->submit(QStringLiteral("  2025 "));
    QCOMPARE(f.answers.last().second, QStringLiteral("2025"));
    QCOMPARE(f.card->current()->jobID, second.id);
    QCOMPARE(f.card->waiting(), 0);
    QCOMPARE(f.cues.played.size(), 2);
    QCOMPARE(f.rims, 4);
    // The empty entry between the two questions is the bubble being cleared once the first was
    // answered.
    QCOMPARE(f.bubbles, (QStringList{"Which year?", "", "Which city?"}));
    // The log gets the length of the answer, not its words.
    QCOMPARE(f.log, QStringList{"job question answered (4 chars)"});
    // Enough for the second question to be read. The first was answered at 0.3 s, so its reading
    // was dropped. U+2068 and U+2069 isolate the title's text direction, so that a right-to-left
    // title cannot reorder the words around it.
    f.clock.advance(1);
    QCOMPARE(f.voice.spoken, QStringList{"\u2068Trip\u2069 needs you. Which city?"});
}

void TstQuestionCard::closingAJob_data()
{
    QTest::addColumn<bool>("current");
    QTest::newRow("queued") << false;
    QTest::newRow("current") << true;
}

// Closing the queued job leaves the first on the card; closing the current one moves the second
// up. In both rows one question is left and nobody waits.
void TstQuestionCard::closingAJob()
{
    QFETCH(bool, current);
    Fixture f;
    const Job first = Fixture::job(QStringLiteral("A"));
    const Job second = Fixture::job(QStringLiteral("B"));
    f.card->show(first, Fixture::question(QStringLiteral("One?")));
    f.card->show(second, Fixture::question(QStringLiteral("Two?")));
    f.card->close(current ? first.id : second.id);
    QCOMPARE(f.card->waiting(), 0);
    QCOMPARE(f.card->current()->jobID, current ? second.id : first.id);
    // With the last question gone the card is dismissed and the hook slot given back.
    f.card->close(f.card->current()->jobID);
    QVERIFY(!f.card->current());
    QVERIFY(f.stack.calls.contains(QStringLiteral("dismiss")));
    QVERIFY(!f.hook);
    // Well past the reading delay and the 75 s window, so a timer left running would show. Closing
    // a job also sends no answer, not even an empty one.
    f.clock.advance(100);
    QVERIFY(f.voice.spoken.isEmpty());
    QVERIFY(f.answers.isEmpty());
}

void TstQuestionCard::readsAloudOnlyWhenItShould_data()
{
    QTest::addColumn<bool>("speakAnswers");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<double>("answerAfter");
    QTest::addColumn<bool>("spoken");
    // A negative answerAfter means that the question is left unanswered. Each later row changes
    // one condition of this one.
    QTest::newRow("idle and allowed") << true << true << false << -1.0 << true;
    QTest::newRow("speakAnswers off") << false << true << false << -1.0 << false;
    QTest::newRow("assistant busy") << true << false << false << -1.0 << false;
    QTest::newRow("quiet on a call or in Focus") << true << true << true << -1.0 << false;
    QTest::newRow("answered at 0.5 s") << true << true << false << 0.5 << false;
}

void TstQuestionCard::readsAloudOnlyWhenItShould()
{
    QFETCH(bool, speakAnswers);
    QFETCH(bool, idle);
    QFETCH(bool, quiet);
    QFETCH(double, answerAfter);
    QFETCH(bool, spoken);
    Fixture f;
    f.speakAnswers = speakAnswers;
    f.idle = idle;
    f.quiet = quiet;
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    if (answerAfter >= 0) {
        f.clock.advance(answerAfter);
        f.card->submit(QStringLiteral("2024"));
    }
    // Just short of the reading delay when nothing was answered. In the row answered at 0.5 s the
    // clock now stands at 1.39 s, past the delay, and there must still be no speech.
    f.clock.advance(0.89);
    QVERIFY(f.voice.spoken.isEmpty());
    f.clock.advance(5);
    QCOMPARE(f.voice.spoken, spoken ? QStringList{"\u2068Taxes\u2069 needs you. Which year?"} : QStringList());
}

void TstQuestionCard::voiceWindowEndsAfter75Seconds()
{
    Fixture f;
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    QVERIFY(f.card->listening());
    QVERIFY(f.hook);
    QCOMPARE(f.card->countdown(), QStringLiteral("75 s"));
    // 75 - 10.4 leaves 64.6 s, shown as 65.
    f.clock.advance(10.4);
    QCOMPARE(f.card->countdown(), QStringLiteral("65 s"));
    // Now 74.9 s have passed and 0.1 s is left. It shows as 0, so the countdown rounds to the
    // nearest second, not up, and the card is still listening.
    f.clock.advance(64.5);
    QCOMPARE(f.card->countdown(), QStringLiteral("0 s"));
    // Taken just before the window ends, to prove that the end presents the card exactly once
    // more.
    const int shown = int(f.stack.presented.size());
    f.clock.advance(0.2);
    QVERIFY(!f.card->listening());
    QVERIFY(!f.hook);
    QVERIFY(f.card->countdown().isEmpty());
    QCOMPARE(f.stack.presented.size(), shown + 1);
    // A Talk hold now starts an ordinary turn: the slot is free for others.
    f.hook = [](QString) {};
    // The question ends after its window did. The hook set above belongs to someone else by now,
    // so the card must not clear it.
    f.card->skip();
    QVERIFY(f.hook);
}

void TstQuestionCard::hookTakenByAnotherOwner()
{
    Fixture f;
    QStringList heard;
    // The slot is taken before the question comes, so the card shows the question without
    // listening and without a countdown.
    f.hook = [&heard](QString words) { heard.append(words); };
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    QVERIFY(!f.card->listening());
    QVERIFY(f.card->countdown().isEmpty());
    f.card->skip();
    QVERIFY(f.hook);
    // Calling it proves that the slot holds the same function as before, not merely some function.
    f.hook(QStringLiteral("still mine"));
    QCOMPARE(heard, QStringList{"still mine"});
}

void TstQuestionCard::heardWordsAnswer_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("sent");
    // Runs of white space, line breaks included, become one blank. An empty second column means
    // that nothing may be sent, and the last row cuts 700 characters to 600.
    QTest::newRow("words") << "the  second\none" << "the second one";
    QTest::newRow("blank words") << " \t\n " << "";
    QTest::newRow("long words") << QString(700, QLatin1Char('x')) << QString(600, QLatin1Char('x'));
}

void TstQuestionCard::heardWordsAnswer()
{
    QFETCH(QString, words);
    QFETCH(QString, sent);
    Fixture f;
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    f.hook(words);
    if (sent.isEmpty()) {
        QVERIFY(f.answers.isEmpty());
        // Blank words do not use up the window: the card keeps listening and the next words can
        // still answer.
        QVERIFY(f.card->listening());
        QVERIFY(f.hook);
    } else {
        QCOMPARE(f.answers.size(), 1);
        QCOMPARE(f.answers.first().second, sent);
        QVERIFY(!f.card->current());
        QVERIFY(!f.hook);
    }
}

void TstQuestionCard::refusedAnswer_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keptField");
    QTest::newRow("empty field takes the spoken answer") << "" << "2024";
    QTest::newRow("blanks and tabs take it") << " \t " << "2024";
    QTest::newRow("typed text stays") << "twenty" << "twenty";
}

// A refused spoken answer must not be lost, nor overwrite what the user typed. It goes into the
// field only if that holds nothing but white space.
void TstQuestionCard::refusedAnswer()
{
    QFETCH(QString, field);
    QFETCH(QString, keptField);
    Fixture f;
    f.accept = false;
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    f.card->setTyped(field);
    f.hook(QStringLiteral("2024"));
    QVERIFY(f.card->failed());
    QCOMPARE(f.card->typed(), keptField);
    QCOMPARE(f.card->sendLabel(), QStringLiteral("Send again"));
    QCOMPARE(f.card->statusName(), QStringLiteral("failure"));
    QCOMPARE(f.card->statusText(), JobQuestionCard::failureText);
    // The refusal leaves the voice window open, and nothing is logged because no answer was taken.
    QVERIFY(f.card->listening());
    QVERIFY(f.log.isEmpty());
    f.accept = true;
    // Sends what the field holds. In the last row that is the typed "twenty", not the "2024" heard
    // before.
    f.card->sendTyped();
    QCOMPARE(f.answers.last().second, keptField);
    QVERIFY(!f.card->current());
}

void TstQuestionCard::skipSendsEmptyWithText()
{
    Fixture f;
    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    // Typed text must not leak into a skip, which sends an empty answer and has a log line of its
    // own.
    f.card->setTyped(QStringLiteral("not this"));
    f.card->skip();
    QCOMPARE(f.answers.size(), 1);
    QCOMPARE(f.answers.first().second, QString());
    QCOMPARE(f.log, QStringList{"job question skipped"});
}

void TstQuestionCard::itemLimits_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("number");
    // The number shown stays within 1 and 3: 0 becomes 1, 2 stays and 7 becomes 3.
    QTest::newRow("none counted") << 0 << 1;
    QTest::newRow("second") << 2 << 2;
    QTest::newRow("beyond") << 7 << 3;
}

void TstQuestionCard::itemLimits()
{
    QFETCH(int, asked);
    QFETCH(int, number);
    Fixture f;
    // The emoji with its skin tone is four UTF-16 units but one visible character. The title is
    // cut to 120 visible characters, 119 letters and the whole emoji; a cut by units would split
    // it.
    const QString title = QString(119, QLatin1Char('t')) + QStringLiteral("👍🏽xyz");
    f.card->show(Fixture::job(title, asked), Fixture::question(QStringLiteral("Q?")));
    QCOMPARE(f.card->current()->number, number);
    QCOMPARE(f.card->current()->jobTitle, QString(119, QLatin1Char('t')) + QStringLiteral("👍🏽"));
    QCOMPARE(f.card->kindText(), QStringLiteral("Question · %1 of 3").arg(number));
    QCOMPARE(f.stack.presented.last().label, QChar(0x2068) + f.card->current()->jobTitle + QChar(0x2069) + QStringLiteral(" asks"));
    // The card is taken already, so each of these jobs would have to wait; the last two find the
    // queue full and are not added.
    for (int i = 0; i < JobQuestionCard::queueLimit + 2; ++i)
        f.card->show(Fixture::job(QStringLiteral("J%1").arg(i)), Fixture::question(QStringLiteral("Q?")));
    QCOMPARE(f.card->waiting(), JobQuestionCard::queueLimit);
}

void TstQuestionCard::headerAndStatusTexts()
{
    Fixture f;
    f.card->show(Fixture::job(QStringLiteral("Taxes"), 3), Fixture::question(QStringLiteral("Which year?")));
    QCOMPARE(f.card->trailing(), QStringLiteral("Last question"));
    QCOMPARE(f.card->placeholder(), QStringLiteral("Your answer"));
    QCOMPARE(f.card->statusName(), QStringLiteral("voiceHint"));
    // White space does not count as an answer: the button is off, and sendTyped() called directly
    // sends nothing either.
    f.card->setTyped(QStringLiteral(" \t"));
    QVERIFY(!f.card->canSend());
    f.card->sendTyped();
    QVERIFY(f.answers.isEmpty());
    f.card->setTyped(QStringLiteral("2024"));
    QCOMPARE(f.card->statusName(), QStringLiteral("voiceHint"));
    // One second past the window. The closed note shows while there is text in the field and goes
    // away once the field is emptied.
    f.clock.advance(76);
    QCOMPARE(f.card->statusText(), JobQuestionCard::closedText);
    f.card->setTyped(QString());
    QCOMPARE(f.card->statusName(), QString());

    // A second card, because the header and placeholder also depend on the question's number and
    // on whether it offers answers.
    Fixture g;
    g.card->show(Fixture::job(QStringLiteral("Trip"), 1),
                 Fixture::question(QStringLiteral("Which city?"), {QStringLiteral("Oslo")}));
    QCOMPARE(g.card->trailing(), QStringLiteral("Just now"));
    QCOMPARE(g.card->placeholder(), QStringLiteral("Or type an answer"));
}

void TstQuestionCard::viewFollowsTheCard()
{
    Fixture f;
    // Refuses the first answer, so that the failed state can be seen before the card moves on.
    f.accept = false;
    f.card->show(Fixture::job(QStringLiteral("Trip"), 2),
                 Fixture::question(QStringLiteral("Which city?"), {QStringLiteral("Oslo"), QStringLiteral("Rome")}));
    auto* panel = static_cast<NotchCardPanel*>(f.card->panel());
    QVERIFY(panel);
    QVERIFY2(panel->error().isEmpty(), qPrintable(panel->error()));
    QCOMPARE(panel->card()->implicitWidth(), 460.0);
    QCOMPARE(part(*f.card, "asks")->property("text").toString(), QStringLiteral("\u2068Trip\u2069 asks:"));
    test::verifyPanelFitsItsCard(*static_cast<NotchCardPanel*>(f.card->panel()));
    QCOMPARE(part(*f.card, "placeholder")->property("text").toString(), QStringLiteral("Or type an answer"));
    QVERIFY(shown(part(*f.card, "choices")));
    QVERIFY(!shown(part(*f.card, "why")));
    QVERIFY(shown(part(*f.card, "voiceHint")));
    QCOMPARE(part(*f.card, "countdown")->property("text").toString(), QStringLiteral("75 s"));
    QVERIFY(!part(*f.card, "send")->isEnabled());
    QVERIFY(!shown(part(*f.card, "waitingBackdrop")));
    // Height with nobody waiting; a queued question adds 10 for the backdrop behind the card.
    const double alone = panel->card()->implicitHeight();

    f.card->show(Fixture::job(QStringLiteral("Taxes")), Fixture::question(QStringLiteral("Which year?")));
    QVERIFY(shown(part(*f.card, "waitingBackdrop")));
    QCOMPARE(panel->card()->implicitHeight(), alone + 10);
    QCOMPARE(part(*f.card, "questionCard")->property("trailing").toString(), QStringLiteral("1 more waiting"));

    // Refused, so the question stays, its text lands in the field and the button offers to send it
    // again.
    f.card->submit(QStringLiteral("Oslo"));
    QCOMPARE(part(*f.card, "send")->property("text").toString(), QStringLiteral("Send again"));
    QVERIFY(shown(part(*f.card, "failure")));
    QVERIFY(!shown(part(*f.card, "voiceHint")));
    QCOMPARE(part(*f.card, "answerField")->property("text").toString(), QStringLiteral("Oslo"));
    QVERIFY(part(*f.card, "send")->isEnabled());

    f.accept = true;
    // Accepted this time, so the second job's question takes over. It offers no choices, and the
    // failure of the first must not carry over.
    f.card->skip();
    QCOMPARE(part(*f.card, "placeholder")->property("text").toString(), QStringLiteral("Your answer"));
    QVERIFY(!shown(part(*f.card, "choices")));
    QVERIFY(!shown(part(*f.card, "failure")));
    f.card->setTyped(QStringLiteral("2024"));
    f.clock.advance(76);
    QVERIFY(shown(part(*f.card, "closedNote")));
    QVERIFY(!shown(part(*f.card, "voiceHint")));
}

// Makes a GUI application, which Qt Quick items need. The test class is declared in a .cpp, so its
// moc output has to be included below.
QTEST_MAIN(TstQuestionCard)
#include "tst_questioncard.moc"
