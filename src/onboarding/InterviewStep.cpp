/*
 * Turns the user's answers into a starter plan and then applies the parts they tick. makePlan
 * marks the page busy and gives a copy of the answers to the request coroutine, which either
 * stores a plan with its default ticks or ends in fail. addChosen passes the ticked helper and
 * skills to the service hooks, then resets the ticks and rebuilds the messages. Titles, buttons
 * and notes are worked out on demand from m_plan, m_chosen, m_editing and m_planning, so a change
 * to that state must be followed by changed() or the bindings keep old values.
 */
#include "onboarding/InterviewStep.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/ParseJSONObject.h"
#include "kit/TextTrim.h"
#include "onboarding/InterviewQuestions.h"
#include "store/DiagnosticLog.h"

#include <QPointer>
#include <QVariantMap>

namespace vimsel {

namespace {

// `one` is the whole phrase while `many` is only the ending with its leading space: 1 gives "1
// skill", 3 gives "3 skills" and 0 gives "0 skills".
QString counted(int n, const QString& one, const QString& many)
{
    return n == 1 ? one : QString::number(n) + many;
}

QString skillsText(int n)
{
    return counted(n, QStringLiteral("1 skill"), QStringLiteral(" skills"));
}

// The first character and the rest.
std::pair<QString, QString> splitFirst(const QString& text)
{
    // A visible character can take several UTF-16 units, so the rest starts at first.size() and
    // not at 1.
    const QString first = Graphemes::left(text, 1);
    return {first, text.mid(first.size())};
}

bool isUpper(const QString& character)
{
    // The empty test must come first, as there is no code point to read otherwise. A digit or a
    // space is neither upper nor lower, so it fails both this test and isLower.
    return !character.isEmpty() && QChar::isUpper(Graphemes::firstCodePoint(character));
}

bool isLower(const QString& character)
{
    return !character.isEmpty() && QChar::isLower(Graphemes::firstCodePoint(character));
}

} // namespace

InterviewStep::InterviewStep(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // All four slots exist from the start, which lets canMakePlan call first() and setAnswer index
    // the list without checking its size.
    for (int i = 0; i < answerCount; ++i)
        m_answers << QString();
}

QStringList InterviewStep::questions()
{
    return interviewQuestions();
}

// One example for each question, in the same order as interviewQuestions().
QStringList InterviewStep::examples()
{
    return {
        QStringLiteral("For example: I run a small design studio and I'm building a booking app."),
        QStringLiteral("For example: ten new clients by December."),
        QStringLiteral("For example: proposals and follow-up emails take forever."),
        QStringLiteral("For example: drafting proposals from my call notes."),
    };
}

void InterviewStep::setAnswer(int index, const QString& text)
{
    // The range is tested before the list is indexed. Writing back the same text stops here, so it
    // doesn't emit changed again.
    if (index < 0 || index >= answerCount || m_answers[index] == text)
        return;
    m_answers[index] = text;
    Q_EMIT changed();
}

void InterviewStep::setChosen(const QString& key, bool on)
{
    if (on == m_chosen.contains(key))
        return;
    if (on)
        m_chosen.insert(key);
    else
        m_chosen.remove(key);
    Q_EMIT changed();
}

bool InterviewStep::canMakePlan() const
{
    // Only the first answer is required: three visible characters after trimming, so "  ab "
    // counts as 2 and is refused. The other three may stay blank.
    if (m_planning || Graphemes::count(trimmedSpaces(m_answers.first())) < 3)
        return false;
    return m_services.canUseAI && m_services.canUseAI();
}

QString InterviewStep::userText(const QStringList& answers)
{
    const QStringList asked = questions();
    QStringList pairs;
    for (qsizetype i = 0; i < asked.size() && i < answers.size(); ++i) {
        // A blank answer drops its question too, so the prompt holds no unanswered questions. With
        // only the first and third filled, the text is question 1, answer 1, question 3, answer 3,
        // each on its own line. Trimming serves the test only; the answer is sent as typed.
        if (!trimmedSpaces(answers[i]).isEmpty())
            pairs << asked[i] + QLatin1Char('\n') + answers[i];
    }
    return pairs.join(QLatin1Char('\n'));
}

void InterviewStep::makePlan()
{
    if (m_planning)
        return;
    // The state is set before request() starts, because the coroutine runs at once up to its first
    // wait and may already call fail() there. Setting m_planning afterwards would leave the page
    // busy for good. An earlier m_plan is kept until a new one arrives.
    m_planning = true;
    m_failed = false;
    m_added.reset();
    m_saveFailure.clear();
    Q_EMIT changed();
    request(m_answers);
}

// The answers are taken by value: the copy lives in the coroutine, so it still shows what was sent
// if the user types during the wait.
QCoro::Task<> InterviewStep::request(QStringList answers)
{
    QPointer<InterviewStep> self(this);
    // makePlan doesn't ask about the AI itself, so a call that bypasses the disabled button ends
    // here as an ordinary failure.
    if (!m_services.complete || !m_services.canUseAI || !m_services.canUseAI()) {
        fail();
        co_return;
    }
    CompletionRequest request;
    request.kind = QStringLiteral("ask");
    request.system = starterPlanPrompt();
    request.prompt = userText(answers);
    request.maxTokens = maxTokens;
    const CloudResult<QString> reply = co_await m_services.complete(std::move(request));
    // The page may be destroyed during the wait, so no member may be touched before this test.
    if (!self)
        co_return;
    // A failed call and a reply that can't be read as a plan both become nullopt and take the same
    // path. The previous plan and its ticks are still untouched at this point.
    std::optional<StarterPlan> plan = reply ? StarterPlan::read(parseJSONObject(*reply)) : std::nullopt;
    if (!plan) {
        fail();
        co_return;
    }
    // The default ticks are read before the plan is moved away. They replace the ticks of an
    // earlier plan.
    m_chosen = plan->defaultChoices();
    m_plan = std::move(plan);
    // If the user changed an answer while the request ran, editing stays open so that the newer
    // text isn't hidden behind the plan. The comparison must come before the answers are moved
    // into m_madeFrom.
    m_editing = m_answers != answers;
    m_madeFrom = std::move(answers);
    m_planning = false;
    Q_EMIT changed();
}

void InterviewStep::fail()
{
    m_failed = true;
    m_planning = false;
    Q_EMIT changed();
}

int InterviewStep::tickedSkills() const
{
    if (!m_plan)
        return 0;
    int n = 0;
    // Walks the plan's skills instead of taking the size of m_chosen, because that set can also
    // hold the helper's key.
    for (const QString& skill : m_plan->skills)
        n += m_chosen.contains(StarterPlan::skillKey(skill)) ? 1 : 0;
    return n;
}

void InterviewStep::addChosen()
{
    if (!m_plan)
        return;
    // Working on a copy keeps the helper and skills valid throughout, even if a hook called below
    // leads to a change of m_plan.
    const StarterPlan plan = *m_plan;
    const bool withHelper = helperTicked();
    // False covers three cases: the helper isn't ticked, the hook is missing, or the save failed.
    // withHelper tells the first from the others when the failure message is built. It also
    // implies that plan.helper has a value.
    const bool saved = withHelper && m_services.addHelper && m_services.addHelper(*plan.helper);
    setTourHelperName(saved ? plan.helper->name : QString());
    int started = 0;
    for (const QString& skill : plan.skills) {
        // Counts only jobs that really started: with three skills ticked and one refused, the
        // message will say 2 skills.
        if (m_chosen.contains(StarterPlan::skillKey(skill)) && m_services.researchSkill &&
            m_services.researchSkill(skill))
            ++started;
    }
    if (hookFilled(bool(m_services.markInterviewDone), "onboarding: interview step", "mark interview done"))
        m_services.markInterviewDone();

    // The note uses the answers the plan was made from, so edits typed since then stay out of it.
    // Both lists hold four entries, which keeps clauses[i] in range below.
    QStringList told = m_madeFrom.size() == answerCount ? m_madeFrom : m_answers;
    for (QString& answer : told)
        answer = trimmedSpaces(answer);
    // Without a first answer no note is written, since the later clauses begin with ". " and
    // continue from it. "Design studio" with only the third answer, "emails", gives "About me:
    // Design studio. Slowed down by: emails".
    if (m_services.memoryEnabled && m_services.memoryEnabled() && !told.first().isEmpty()) {
        static const QStringList clauses{QStringLiteral("About me: "), QStringLiteral(". Working toward: "),
                                         QStringLiteral(". Slowed down by: "), QStringLiteral(". Would hand off: ")};
        QString note;
        for (qsizetype i = 0; i < told.size(); ++i) {
            if (!told[i].isEmpty())
                note += clauses[i] + told[i];
        }
        if (hookFilled(bool(m_services.addProfileNote), "onboarding: interview step", "add profile note"))
            m_services.addProfileNote(note);
    }

    // A helper that could not be saved stays ticked, to be added again.
    m_chosen.clear();
    if (withHelper && !saved)
        m_chosen.insert(StarterPlan::helperKey);
    // Assigned on each run, so a later add that succeeds clears the message of an earlier failure.
    m_saveFailure = withHelper && !saved
                        ? QStringLiteral("Couldn't save ") + OutsideText::isolated(plan.helper->name)
                              + QStringLiteral(" to your helpers.")
                        : QString();
    m_added = addedMessage(saved ? std::optional<QString>(plan.helper->name) : std::nullopt, started);
    Q_EMIT changed();
}

void InterviewStep::toggleEditing()
{
    // Leaving edit mode puts back the answers behind the shown plan, which drops the edits. Edits
    // are kept only by making a new plan from them.
    if (m_editing)
        m_answers = m_madeFrom;
    m_editing = !m_editing;
    Q_EMIT changed();
}

QString InterviewStep::title() const
{
    return m_plan ? QStringLiteral("Your starter plan.") : QStringLiteral("A little about you.");
}

QString InterviewStep::sentence() const
{
    return m_plan ? QStringLiteral("Made from your four answers. Tick what to add; nothing you already have changes.")
                  : QStringLiteral("Four quick answers help Vimsel set itself up for your work. Type, or click a box "
                                   "and hold");
}

QString InterviewStep::sentenceEnd() const
{
    return m_plan ? QString() : QStringLiteral("to say it.");
}

QStringList InterviewStep::caps() const
{
    return m_plan || !m_services.triggerCaps ? QStringList() : m_services.triggerCaps();
}

QString InterviewStep::editLink() const
{
    if (!m_editing)
        return QStringLiteral("Edit");
    // Both labels lead to toggleEditing; "Cancel" only tells the user that there are changes to
    // lose.
    return m_answers == m_madeFrom ? QStringLiteral("Done") : QStringLiteral("Cancel");
}

InterviewStep::PlanButton InterviewStep::planButton() const
{
    // The order decides: a running request wins over everything, and editing beside an existing
    // plan offers to make a new one instead of adding from the old.
    if (m_planning)
        return PlanButton::working;
    if (!m_plan || m_editing)
        return PlanButton::make;
    return PlanButton::add;
}

QString InterviewStep::planButtonName() const
{
    switch (planButton()) {
    case PlanButton::working:
        return QStringLiteral("working");
    case PlanButton::make:
        return QStringLiteral("make");
    case PlanButton::add:
        return QStringLiteral("add");
    }
    return {};
}

QString InterviewStep::planButtonTitle() const
{
    switch (planButton()) {
    case PlanButton::working:
        return QStringLiteral("Making your plan…");
    case PlanButton::make:
        return m_plan ? QStringLiteral("Make a new plan") : QStringLiteral("Make my starter plan");
    case PlanButton::add:
        // planButton() returns add only when m_plan is set, so the dereference holds.
        return addButtonTitle(*m_plan, m_chosen);
    }
    return {};
}

bool InterviewStep::planButtonEnabled() const
{
    switch (planButton()) {
    case PlanButton::working:
        return false;
    case PlanButton::make:
        return canMakePlan();
    case PlanButton::add:
        // addChosen clears the ticks, so the button goes dim after an add until something is
        // ticked. A helper that failed to save keeps its tick and leaves the button enabled for
        // another try.
        return !m_chosen.isEmpty();
    }
    return false;
}

QString InterviewStep::addButtonTitle(const StarterPlan& plan, const QSet<QString>& chosen)
{
    int n = 0;
    for (const QString& skill : plan.skills)
        n += chosen.contains(StarterPlan::skillKey(skill)) ? 1 : 0;
    // The plan must have a helper as well as the tick, since its name is read below. A helper
    // called Scribe with two skills gives "Add Scribe and 2 skills".
    const bool helper = plan.helper && chosen.contains(StarterPlan::helperKey);
    if (helper && n > 0)
        return QStringLiteral("Add ") + OutsideText::isolated(plan.helper->name) + QStringLiteral(" and ")
            + skillsText(n);
    if (helper)
        return QStringLiteral("Add ") + OutsideText::isolated(plan.helper->name);
    if (n > 0)
        return QStringLiteral("Add ") + skillsText(n);
    return QStringLiteral("Add");
}

QString InterviewStep::footNote() const
{
    const bool canUseAI = m_services.canUseAI && m_services.canUseAI();
    // The sign-in hint appears only where the button would make a plan; a plan already on show can
    // be ticked and added without it.
    if (!canUseAI && (!m_plan || m_editing))
        return QStringLiteral("Making a plan needs Vimsel's AI: sign in under Settings › Account.");
    if (m_planning)
        return QStringLiteral("The four boxes stay editable. A new plan replaces this one only when you press the "
                              "button again.");
    if (!m_plan || m_editing)
        return {};
    const int n = tickedSkills();
    const QString arrive = n == 1 ? QStringLiteral("The skill arrives in a few minutes.")
                                  : QStringLiteral("The skills arrive in a few minutes.");
    const QString joins = helperTicked()
        ? OutsideText::isolated(m_plan->helper->name) + QStringLiteral(" joins your helpers.")
        : QString();
    if (helperTicked() && n > 0)
        return joins + QLatin1Char(' ') + arrive;
    if (helperTicked())
        return joins;
    if (n > 0)
        return arrive;
    // The ticks are empty right after an add, so this reminder is held back while the added
    // message stands.
    return m_added ? QString() : QStringLiteral("Nothing is added until you tick it.");
}

std::optional<InterviewStep::Added> InterviewStep::addedMessage(const std::optional<QString>& helperName, int skills)
{
    const QString arrive = skills == 1 ? QStringLiteral("The skill arrives in a few minutes.")
                                       : QStringLiteral("They arrive in a few minutes.");
    // No helper name means that none was saved. With no skill started either there is nothing to
    // report, and nullopt keeps hasAdded false.
    if (!helperName) {
        if (skills == 0)
            return std::nullopt;
        return Added{QStringLiteral("Added ") + skillsText(skills) + QLatin1Char('.'), arrive};
    }
    const QString name = OutsideText::isolated(*helperName);
    const QString pinned = name + QStringLiteral(" is pinned in your helpers.");
    if (skills == 0)
        return Added{QStringLiteral("Added ") + name + QLatin1Char('.'), pinned};
    // Scribe with one skill gives the lead "Added Scribe and 1 skill." and the rest "The skill
    // arrives in a few minutes. Scribe is pinned in your helpers."
    return Added{QStringLiteral("Added ") + name + QStringLiteral(" and ") + skillsText(skills) +
                     QLatin1Char('.'),
                 arrive + QLatin1Char(' ') + pinned};
}

QString InterviewStep::helperTitle() const
{
    return hasHelper() ? OutsideText::isolated(m_plan->helper->name) + QStringLiteral(", a helper") : QString();
}

QString InterviewStep::helperRole() const
{
    return hasHelper() ? capitalizedFirst(m_plan->helper->role) : QString();
}

QVariantList InterviewStep::skillRows() const
{
    QVariantList rows;
    if (!m_plan)
        return rows;
    for (const QString& skill : m_plan->skills) {
        const QString key = StarterPlan::skillKey(skill);
        // The key is the one m_chosen stores, so a row can hand it straight back to setChosen.
        rows.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("A skill: ") + skill},
                                {QStringLiteral("key"), key},
                                {QStringLiteral("on"), m_chosen.contains(key)}});
    }
    return rows;
}

QString InterviewStep::answersSummary(const QStringList& answers)
{
    QStringList kept;
    for (const QString& answer : answers) {
        // An answer made only of dots or exclamation marks ends up empty and is skipped, leaving
        // no stray separator.
        const QString text = trimmedCharacters(answer.trimmed(), QStringLiteral(".!"));
        if (text.isEmpty())
            continue;
        if (kept.isEmpty()) {
            kept << text;
            continue;
        }
        const auto [first, rest] = splitFirst(text);
        const QString second = Graphemes::left(rest, 1);
        kept << (isUpper(first) && (second.isEmpty() || isLower(second)) ? first.toLower() + rest : text);
    }
    return kept.join(QStringLiteral(" · "));
}

QString InterviewStep::capitalizedFirst(const QString& text)
{
    const auto [first, rest] = splitFirst(text);
    return isLower(first) ? first.toUpper() + rest : text;
}

} // namespace vimsel
