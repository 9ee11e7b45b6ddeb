/*
 * Runs the welcome conversation as a chain of coroutines: start() speaks the opening lines,
 * listen() takes the heard words, and answer() stores an exchange and has advance() fetch and
 * speak the next turn until a turn is marked done. finish() then saves the answers and asks for a
 * plan. Each opening() or advance() runs under a number compared with m_run, so a halt or a newer
 * run turns older ones stale without destroying them. Because the object can be destroyed during a
 * wait, coroutines that touch members after a co_await check a QPointer first.
 */
#include "onboarding/Interview.h"

#include "kit/ClockWait.h"
#include "kit/Graphemes.h"
#include "kit/ParseJSONObject.h"
#include "onboarding/InterviewQuestions.h"
#include "store/DiagnosticLog.h"
#include "talk/api/AssistantController.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>

namespace vimsel {

namespace {

const QString acknowledgement = QStringLiteral("Got it.");
const QString closingLine =
    QStringLiteral("Thanks, I've got a good picture of you. I'll set things up while you finish the tour.");

// The usable lines of a reply's "say": none unless it is a list of strings.
QStringList sayLines(const QJsonValue& say)
{
    // Strict about the shape: one entry that is not a string discards the whole list, and
    // nextTurn() then treats the reply as unusable. Blank entries are merely dropped, and each
    // line is cut to 160 graphemes.
    if (!say.isArray())
        return {};
    const QJsonArray array = say.toArray();
    QStringList lines;
    for (const QJsonValue& entry : array) {
        if (!entry.isString())
            return {};
        const QString line = Graphemes::left(entry.toString().trimmed(), 160);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

Interview::Interview(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

Interview::~Interview()
{
    m_services.heard.release();
}

QStringList Interview::openingLines()
{
    // The question has to stay last, since opening() stores lines.last() as the question the first
    // answer belongs to.
    return {QStringLiteral("Hi, I'm Vimsel."),
            QStringLiteral("I'm curious about you: four quick questions, so I can set myself up around your work."),
            interviewQuestions().first()};
}

QString Interview::systemPrompt()
{
    // The reply shape asked for here is what nextTurn() parses: "say" as a list of strings and
    // "done" as a boolean. Renaming a key or changing its type here means changing the parsing
    // too.
    return QStringList{
        QStringLiteral("You are Vimsel's voice during its first-run welcome: a warm, curious companion on the "
                       "user's computer. You are asking four quick questions to set Vimsel up around their work. "
                       "The first question was fixed. You get the questions so far and the answers."),
        QStringLiteral("Reply ONLY with JSON: {\"say\": [\"sentence\", \"sentence\"], \"done\": false}"),
        QStringLiteral("Each turn: first react to what they actually said, in a few specific words that prove you "
                       "heard it (no flattery, no \"great\"), then ask ONE easy, friendly question that grows out "
                       "of their answer and covers ground the earlier questions didn't: what they're working "
                       "toward, where they get stuck or slowed down, what they'd hand to a helper that works in "
                       "the background while they do something else. Two or three short sentences, each under 18 "
                       "words, spoken aloud: plain words, no lists, no emoji, no markdown."),
        QStringLiteral("After the fourth answer, reply with \"done\": true and one or two sentences saying you've "
                       "got a good picture and will set things up while they finish the tour."),
    }
        .join(QLatin1Char('\n'));
}

void Interview::start()
{
    if (m_started) {
        // A halt during the fetch left the answer in m_exchanges, so only the fetch is repeated;
        // going through answer() again would record it twice. The new flag is needed because the
        // halt set the old one to true, which would cut the next spoken lines.
        if (m_phase == Phase::thinking && m_fetchHalted) {
            m_fetchHalted = false;
            m_cancelled = std::make_shared<bool>(false);
            advance(++m_run);
        } else if (m_phase != Phase::thinking && m_phase != Phase::done) {
            // A halt leaves the phase at listening but gives up the heard words, so they are taken
            // again here.
            listen();
        }
        return;
    }
    m_started = true;
    m_cancelled = std::make_shared<bool>(false);
    opening(++m_run);
}

QCoro::Task<> Interview::opening(int run)
{
    QPointer<Interview> self(this);
    const QStringList lines = openingLines();
    const bool kept = co_await say(lines, run);
    if (!self)
        co_return;
    // Stored even after a halt: say() still puts the remaining lines on the page, so the question
    // stands there and a later answer has to be paired with it.
    m_pendingQuestion = lines.last();
    if (kept)
        listen();
}

void Interview::answer(const QString& words)
{
    // Spoken and typed answers both arrive here. Whichever comes first moves the phase to
    // thinking, and a second one is dropped.
    if (m_phase != Phase::listening)
        return;
    m_services.heard.release();
    setPhase(Phase::thinking);
    appendBubble(words, Graphemes::count(words), true);
    // The exchange and the count must be in place before advance(), because nextTurn() builds its
    // prompt and picks its fallback question from them.
    m_exchanges.append({m_pendingQuestion, words});
    m_answers += 1;
    // A fresh flag instead of resetting the old one: a line still being spoken for an earlier run
    // holds its own copy of the pointer and stays cancelled.
    m_cancelled = std::make_shared<bool>(false);
    advance(++m_run);
}

void Interview::submitTyped()
{
    const QString words = m_typed.trimmed();
    if (words.isEmpty() || m_phase != Phase::listening)
        return;
    // The field is cleared only once the words are sure to be accepted, so text typed in another
    // phase stays in it.
    setTyped(QString());
    answer(words);
}

QCoro::Task<> Interview::advance(int run)
{
    QPointer<Interview> self(this);
    const Turn turn = co_await nextTurn();
    if (!self || !current(run))
        co_return; // halted while fetching: start() fetches again
    const bool kept = co_await say(turn.lines, run);
    if (!self)
        co_return;
    // A closing turn finishes even if a halt cut its lines short, so the answers are still saved
    // and the plan requested when the page is left during the goodbye.
    if (turn.done) {
        co_await finish();
        co_return;
    }
    // The last line is taken as the question, which is what the prompt asks the AI for and how
    // fallback() orders its lines.
    m_pendingQuestion = turn.lines.isEmpty() ? QString() : turn.lines.last();
    if (kept)
        listen();
}

QCoro::Task<bool> Interview::say(QStringList lines, int run)
{
    QPointer<Interview> self(this);
    setPhase(Phase::speaking);
    // Copied at the start because start() and answer() replace m_cancelled; this run must keep
    // watching the flag that its own halt sets.
    const std::shared_ptr<bool> cancelled = m_cancelled;
    platform::Clock& clock = *m_services.clock;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Checked before each line. With three lines and a halt during the first, the first is
        // completed below, then lines two and three are appended whole here and the result is
        // false.
        if (!current(run)) {
            // Halted: the lines left show whole, unspoken.
            for (qsizetype rest = i; rest < lines.size(); ++rest)
                appendBubble(lines[rest], Graphemes::count(lines[rest]), false);
            co_return false;
        }
        const QString line = lines[i];
        // The bubble starts with nothing revealed and is filled as the line is spoken. The id, not
        // a position, ties late reveal calls to it.
        appendBubble(line, 0, false);
        const QUuid id = m_bubbles.last().id;
        if (AssistantController* assistant = m_services.assistant ? m_services.assistant() : nullptr) {
            // Named, not a temporary of the await: the compiler mishandles those.
            std::function<void(int)> reveal = [self, id](int count) {
                if (self)
                    self->setRevealed(count, id);
            };
            QCoro::Task<> speaking = assistant->speakWithReveal(line, std::move(reveal), cancelled);
            co_await std::move(speaking);
            if (!self)
                co_return false;
        } else {
            // With no assistant to speak, the whole line appears at once and a fixed pause stands
            // in for the speech.
            setRevealed(Graphemes::count(line), id);
            co_await waitOn(clock, 1.2);
            if (!self)
                co_return false;
        }
        // Speech stopped by a halt may have revealed only part of the line, so the rest is shown
        // now.
        if (!current(run))
            setRevealed(Graphemes::count(line), id);
        co_await waitOn(clock, 0.25);
        if (!self)
            co_return false;
    }
    // Asked once more, since the halt may have come during the last line or the pause after it;
    // the caller must not start listening then.
    co_return current(run);
}

QCoro::Task<Interview::Turn> Interview::nextTurn()
{
    QPointer<Interview> self(this);
    QStringList transcript;
    for (const Exchange& exchange : std::as_const(m_exchanges))
        transcript << QStringLiteral("Q: ") + exchange.question + QStringLiteral("\nA: ") + exchange.answer;
    // After two answers the prompt opens with "Answers so far: 2 of 4." followed by both question
    // and answer pairs, so the AI can tell when to close.
    const QString text = QStringLiteral("Answers so far: %1 of %2.\n").arg(m_answers).arg(questionCount) +
                         transcript.join(QLatin1Char('\n'));
    // Having no AI to ask leads to the fixed questions without touching the offline flag, which is
    // raised only when a request was made and failed or gave nothing usable.
    if (!m_services.canUseAI || !m_services.canUseAI()
        || !hookFilled(bool(m_services.complete), "onboarding: interview", "complete"))
        co_return fallback();

    CompletionRequest request;
    request.kind = QStringLiteral("ask");
    request.system = systemPrompt();
    request.prompt = text;
    request.maxTokens = 400;
    const CloudResult<QString> reply = co_await m_services.complete(request);
    // The empty turn is never spoken: advance() finds its own pointer null as well and returns.
    if (!self)
        co_return Turn{};
    if (!reply) {
        setOffline(true);
        co_return fallback();
    }
    const std::optional<QJsonObject> object = parseJSONObject(*reply);
    const QStringList lines = object ? sayLines(object->value(QStringLiteral("say"))) : QStringList();
    // A reply that is not JSON, or has no usable "say", is handled like a failed request. Past
    // this point the lines are not empty, so object is known to hold a value.
    if (lines.isEmpty()) {
        setOffline(true);
        co_return fallback();
    }
    setOffline(false);
    const QJsonValue done = object->value(QStringLiteral("done"));
    // At most three lines are kept. The fourth answer ends the interview whatever the AI says,
    // while a true "done" can end it sooner; a "done" that is not a boolean, such as the string
    // "true", counts as false.
    co_return Turn{lines.mid(0, 3), m_answers >= questionCount || (done.isBool() && done.toBool())};
}

Interview::Turn Interview::fallback() const
{
    // The answer count doubles as the index of the next question: question 0 was asked in the
    // opening, so after one answer comes question 1, and after the fourth the closing line. It
    // also works midway: if the AI fails after two answers, question 2 is asked. The bounds go
    // with questionCount and the length of the question list.
    if (m_answers >= 1 && m_answers <= 3)
        return {{acknowledgement, interviewQuestions().at(m_answers)}, false};
    return {{closingLine}, true};
}

QCoro::Task<> Interview::finish()
{
    // Set before the plan is requested, so the page can show the end of the interview while the
    // plan is still being fetched.
    setPhase(Phase::done);
    if (hookFilled(bool(m_services.markInterviewDone), "onboarding: interview", "mark interview done"))
        m_services.markInterviewDone();
    QStringList said;
    for (const Exchange& exchange : std::as_const(m_exchanges))
        said << exchange.question + QLatin1Char(' ') + exchange.answer;
    const QString text = said.join(QLatin1Char(' '));
    if (m_services.memoryEnabled && m_services.memoryEnabled() && !text.isEmpty()) {
        // The limit of 900 graphemes applies to the questions and answers, not to the prefix; a
        // longer text loses its end.
        const QString note = QStringLiteral("About me (from the welcome): ") + Graphemes::left(text, 900);
        if (hookFilled(bool(m_services.addProfileNote), "onboarding: interview", "add profile note"))
            m_services.addProfileNote(note);
        m_savedMemory = note;
        Q_EMIT savedMemoryChanged();
    }
    co_await makePlan();
}

QCoro::Task<> Interview::makePlan()
{
    QPointer<Interview> self(this);
    // This can be called from outside as well as from finish(). m_planning keeps two requests from
    // overlapping, and with no exchanges there is nothing to plan from.
    if (!m_services.canUseAI || !m_services.canUseAI() || !m_services.complete || m_exchanges.isEmpty() ||
        m_planning)
        co_return;
    m_planning = true;
    Q_EMIT planChanged();
    QStringList said;
    for (const Exchange& exchange : std::as_const(m_exchanges))
        said << exchange.question + QLatin1Char('\n') + exchange.answer;
    CompletionRequest request;
    request.kind = QStringLiteral("ask");
    request.system = starterPlanPrompt();
    request.prompt = said.join(QLatin1Char('\n'));
    request.maxTokens = 1200;
    const CloudResult<QString> reply = co_await m_services.complete(request);
    // Only destruction ends this early. There is no run number here, so a halt does not discard a
    // plan that is on its way.
    if (!self)
        co_return;
    const auto log = [this](const QString& line) {
        if (hookFilled(bool(m_services.log), "onboarding: interview", "log"))
            m_services.log(line);
    };
    // Both failures are only logged and leave m_plan as it was.
    if (!reply) {
        log(QStringLiteral("welcome: the plan failed: ") + reply.error().description());
    } else if (std::optional<StarterPlan> plan = StarterPlan::read(parseJSONObject(*reply))) {
        m_plan = std::move(plan);
    } else {
        log(QStringLiteral("welcome: the plan reply held no usable JSON (%1 chars)").arg(Graphemes::count(*reply)));
    }
    // Cleared after success and failure alike, and only after m_plan is set, so one signal
    // announces the plan and the end of planning together.
    m_planning = false;
    Q_EMIT planChanged();
}

void Interview::halt()
{
    // The new number makes waiting runs stale, and the flag stops the line being spoken. The flag
    // exists from construction, so a halt before start() is valid.
    ++m_run;
    *m_cancelled = true;
    m_services.heard.release();
    // The phase stays at thinking, and this mark is what lets start() tell an interrupted fetch
    // from one still under way.
    if (m_phase == Phase::thinking)
        m_fetchHalted = true;
    if (m_phase == Phase::speaking || m_phase == Phase::listening)
        setPhase(Phase::listening);
}

void Interview::restore(const QList<Exchange>& exchanges, const std::optional<StarterPlan>& plan)
{
    // Only a fresh interview can be restored, so a running conversation is not overwritten.
    // Afterwards start() does nothing, because m_started is set and the phase is done; the
    // completion hook and the memory note are not run again.
    if (m_started || exchanges.isEmpty())
        return;
    m_started = true;
    m_exchanges = exchanges;
    m_answers = exchanges.size();
    for (const Exchange& exchange : exchanges) {
        appendBubble(exchange.question, Graphemes::count(exchange.question), false);
        appendBubble(exchange.answer, Graphemes::count(exchange.answer), true);
    }
    m_plan = plan;
    setPhase(Phase::done);
    Q_EMIT planChanged();
}

void Interview::listen()
{
    // The phase comes first because answer() ignores words that arrive in any other phase.
    setPhase(Phase::listening);
    QPointer<Interview> self(this);
    m_services.heard.take([self](const QString& words) {
        if (self)
            self->answer(words);
    });
}

QString Interview::contextForAssistant() const
{
    QStringList told;
    for (const Exchange& exchange : m_exchanges)
        told << QStringLiteral("They were asked: ") + exchange.question + QStringLiteral("\nThey said: ") +
                    exchange.answer;
    const QString text = told.join(QLatin1Char('\n'));
    if (text.isEmpty())
        return QStringLiteral("They skipped the interview, so you know nothing about them yet: show what you can do "
                              "in general, in their own words from the screen if it helps.");
    // Cut from the end at 2500 graphemes, so the earliest answers survive when the text is too
    // long.
    return QStringLiteral("What the user told you in the welcome interview a minute ago:\n") +
           Graphemes::left(text, 2500);
}

QList<Interview::Bubble> Interview::visibleBubbles() const
{
    // Shows the conversation from the user's latest answer on, at most four bubbles. After three
    // opening lines, one answer and two new lines, from is 3 and the last three bubbles are
    // returned. An answer plus the three lines a turn may hold fills the four exactly. Before any
    // answer, from stays 0.
    qsizetype from = 0;
    for (qsizetype i = m_bubbles.size() - 1; i >= 0; --i) {
        if (m_bubbles[i].mine) {
            from = i;
            break;
        }
    }
    const QList<Bubble> tail = m_bubbles.mid(from);
    return tail.mid(std::max<qsizetype>(0, tail.size() - 4));
}

void Interview::setTyped(const QString& typed)
{
    if (typed == m_typed)
        return;
    m_typed = typed;
    Q_EMIT typedChanged();
}

void Interview::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void Interview::setOffline(bool offline)
{
    if (offline == m_offline)
        return;
    m_offline = offline;
    Q_EMIT offlineChanged();
}

void Interview::appendBubble(const QString& text, qsizetype revealed, bool mine)
{
    m_bubbles.append({QUuid::createUuid(), text, revealed, mine});
    Q_EMIT bubblesChanged();
}

void Interview::setRevealed(qsizetype count, const QUuid& id)
{
    // An id that is not found is ignored, and an unchanged count sends no signal, so repeated
    // reveal calls do not make the page rebuild its list.
    for (Bubble& bubble : m_bubbles) {
        if (bubble.id == id) {
            if (bubble.revealed != count) {
                bubble.revealed = count;
                Q_EMIT bubblesChanged();
            }
            return;
        }
    }
}

namespace {

QVariantList listOf(const QList<Interview::Bubble>& bubbles)
{
    QVariantList list;
    // "text" holds only the revealed part, while "whole" carries the full line alongside it.
    for (const Interview::Bubble& bubble : bubbles)
        list.append(QVariantMap{{QStringLiteral("id"), bubble.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("text"), Graphemes::left(bubble.text, bubble.revealed)},
                                {QStringLiteral("whole"), bubble.text},
                                {QStringLiteral("revealed"), int(bubble.revealed)},
                                {QStringLiteral("mine"), bubble.mine}});
    return list;
}

} // namespace

QVariantList Interview::bubbleList() const
{
    return listOf(m_bubbles);
}

QVariantList Interview::visibleBubbleList() const
{
    return listOf(visibleBubbles());
}

} // namespace vimsel
