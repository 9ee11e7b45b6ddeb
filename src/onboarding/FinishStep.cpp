/*
 * Runs the welcome's closing scene and builds the texts of its last page. handOver() starts a
 * coroutine on copies of the flow pointer and services and on a shared flag and latch, so it can
 * finish after the page object is deleted: it flies the cursor, waits, lets the assistant speak,
 * sends the cursor home and reveals the page in the flow. The text methods cache nothing; they
 * read the flow, its interview and the settings on each call, and changed tells QML to ask again
 * when the step or the plan changes.
 */
#include "onboarding/FinishStep.h"

#include "dictation/KeyCaps.h"
#include "kit/OutsideText.h"
#include "onboarding/Interview.h"
#include "onboarding/TriggerHint.h"
#include "onboarding/WelcomeFlow.h"
#include "platform/Clock.h"
#include "screen/api/CompanionCursor.h"
#include "store/Settings.h"
#include "talk/api/AssistantController.h"
#include "voice/api/SoundCues.h"

#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <QCoroTask>

namespace vimsel {

namespace {

// The coroutine owns this by value. The clock, cursor and cues in the services are plain pointers
// and must outlive the run, while the flow may go away during it.
struct HandOver {
    QPointer<WelcomeFlow> flow;
    FinishStep::Services services;
    std::shared_ptr<bool> cancelled;
    std::shared_ptr<Latch> wake;
};

QCoro::Task<> runHandOver(HandOver run)
{
    // Set before the first wait, because handOver() turns down a second call by this flag.
    run.flow->setHandingOver(true);
    QWindow* window = run.flow->window();
    QScreen* screen = window && window->screen() ? window->screen() : nullptr;
    if (!screen && run.services.screen)
        screen = run.services.screen();
    // With no screen there is nowhere to land, so the page is revealed at once, without flight,
    // sound or speech.
    if (!screen) {
        run.flow->setHandingOver(false);
        run.flow->setFinishRevealed(true);
        co_return;
    }
    CompanionCursor* cursor = run.services.cursor;
    // The cursor is switched on for the flight even if the user has it off, so its earlier state
    // is kept for the end.
    const bool wasEnabled = cursor && cursor->enabled();
    if (cursor) {
        cursor->setEnabled(true);
        cursor->fly(FinishStep::landing(screen->geometry(), screen->availableGeometry()), std::nullopt);
    }
    if (run.services.cues)
        run.services.cues->play(SoundCues::Cue::sparkle, 0.5);

    // Leaving the page ends this wait early; the steps after it still run.
    const std::unique_ptr<platform::Clock::Timer> timer =
        run.services.clock->after(0.8, [wake = run.wake] { wake->open(); });
    co_await run.wake->wait();

    // The assistant may go away while it speaks.
    const QPointer<AssistantController> assistant = run.services.assistant ? run.services.assistant() : nullptr;
    if (assistant && !*run.cancelled) {
        // A result of 2 skips both the speech and the clearing. Otherwise the line is spoken first
        // and the island text cleared afterwards, with true passed only for a result of 1.
        const int shown = assistant->showTourIslandText(FinishStep::notchLine, true);
        if (shown != 2) {
            co_await assistant->speakWithReveal(FinishStep::notchLine, [](int) {}, run.cancelled);
            if (assistant)
                assistant->clearTourIslandText(shown == 1);
        }
    }

    if (cursor) {
        cursor->goHome(0.3);
        // A cursor that was off goes back to what the settings say now, not simply to off, so a
        // setting changed during the hand-over is respected.
        if (!wasEnabled)
            cursor->setEnabled(run.services.settings ? run.services.settings().companionCursor : true);
    }
    // Checked again because the welcome may have closed during the waits.
    if (run.flow) {
        run.flow->setHandingOver(false);
        run.flow->setFinishRevealed(true);
        run.flow->markCompleted(WelcomeStep::finish);
    }
}

// One line of the page: an icon name and the parts drawn after it, which are plain words or key
// caps, told apart by the "cap" entry.
QVariantMap row(const QString& icon, QVariantList parts)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("parts"), parts}};
}

QVariantMap words(const QString& text, bool bold = false)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("cap"), false}, {QStringLiteral("bold"), bold}};
}

void addCaps(QVariantList& parts, const QStringList& caps)
{
    for (const QString& cap : caps)
        parts << QVariantMap{{QStringLiteral("text"), cap}, {QStringLiteral("cap"), true}, {QStringLiteral("bold"), false}};
}

} // namespace

FinishStep::FinishStep(WelcomeFlow& flow, Services services, QObject* parent)
    : QObject(parent), m_flow(&flow), m_services(std::move(services))
{
    connect(&flow, &WelcomeFlow::stepChanged, this, &FinishStep::changed);
    connect(flow.interview(), &Interview::planChanged, this, &FinishStep::changed);
}

FinishStep::~FinishStep()
{
    *m_cancelled = true;
    // Opened only after the flag is set, so the woken run finds itself cancelled and leaves out
    // the spoken line.
    m_wake->open();
}

void FinishStep::handOver()
{
    if (!m_flow || m_flow->finishRevealed() || m_flow->handingOver())
        return;
    // A QCoro task starts at once, so this returns at the run's first real wait and the rest goes
    // on without the caller.
    runHandOver({m_flow, m_services, m_cancelled, m_wake});
}

void FinishStep::retryPlan()
{
    if (m_flow)
        m_flow->interview()->makePlan();
}

bool FinishStep::revealed() const
{
    return m_flow && m_flow->finishRevealed();
}

bool FinishStep::hasPlan() const
{
    return m_flow && m_flow->interview()->plan().has_value();
}

QVariantList FinishStep::planRows() const
{
    QVariantList rows;
    if (!hasPlan())
        return rows;
    const StarterPlan& plan = *m_flow->interview()->plan();
    if (plan.helper) {
        rows << row(QStringLiteral("person"),
                    {words(plan.helper->name, true),
                     words(QStringLiteral(", a helper: ") + roleInSentence(plan.helper->role))});
    }
    // At most two skills get a row; mid() copes with a shorter list.
    for (const QString& skill : plan.skills.mid(0, 2))
        rows << row(QStringLiteral("graduationcap"), {words(QStringLiteral("A skill: ") + skill)});
    if (!plan.tasks.isEmpty()) {
        rows << row(QStringLiteral("text.bubble"),
                    {words(QStringLiteral("Try asking: \u201C") + plan.tasks.first() + QStringLiteral("\u201D"))});
    }
    return rows;
}

QString FinishStep::startSentence() const
{
    if (!hasPlan())
        return {};
    const StarterPlan& plan = *m_flow->interview()->plan();
    // Capped at two like the rows above it, so a plan with five skills still says "the two
    // skills".
    return planStartSentence(plan.helper ? std::optional(plan.helper->name) : std::nullopt,
                             int(std::min<qsizetype>(plan.skills.size(), 2)));
}

QVariantList FinishStep::tryRows() const
{
    const Settings settings = m_services.settings ? m_services.settings() : Settings();
    QVariantList dictate{words(QStringLiteral("Hold"))};
    addCaps(dictate, dictationKeyCaps(settings.triggerKey));
    dictate << words(QStringLiteral("in any text box and talk."));
    QVariantList talk{words(QStringLiteral("Hold"))};
    addCaps(talk, talkKeyCaps(settings));
    talk << words(QStringLiteral("and ask about your screen."));
    QVariantList type;
    // The verb follows the kind of trigger, with "Press" for anything but taps. With no trigger
    // set, the row points to the settings instead.
    if (const std::optional<ShortcutTrigger> trigger = typePromptTrigger(settings)) {
        const QString verb = trigger->kind == ShortcutTrigger::Kind::tripleTap ? QStringLiteral("Triple tap")
                             : trigger->kind == ShortcutTrigger::Kind::doubleTap ? QStringLiteral("Double tap")
                                                                                 : QStringLiteral("Press");
        type << words(verb);
        addCaps(type, triggerHint(*trigger).caps);
        type << words(QStringLiteral("to type a question."));
    } else {
        type << words(QStringLiteral("Add a key to type a question in Settings \u203A Shortcuts."));
    }
    return {row(QStringLiteral("mic"), dictate), row(QStringLiteral("message"), talk),
            row(QStringLiteral("keyboard"), type)};
}

QString FinishStep::note() const
{
    if (!m_flow || hasPlan())
        return {};
    // The order of the checks matters: no exchanges means the interview was skipped, then a plan
    // may still be in the making, and only what remains is a failed one.
    const Interview* interview = m_flow->interview();
    if (interview->exchanges().isEmpty())
        return QStringLiteral("You skipped the interview, so there's no plan yet. Redo it any time in Settings \u203A Setup.");
    if (interview->planning())
        return QStringLiteral("I'm still making your plan from our chat. It shows here as soon as it's ready.");
    return QStringLiteral("I couldn't make a plan this time. Your answers are saved.");
}

bool FinishStep::retryShown() const
{
    // True in just the case where note() says the plan couldn't be made, so the button and that
    // sentence appear together.
    return m_flow && !hasPlan() && !m_flow->interview()->exchanges().isEmpty() && !m_flow->interview()->planning();
}

QRectF FinishStep::landing(const QRect& frame, const QRect& available)
{
    // The panel's height is the gap between the tops of the two areas. On a 1920 wide screen at 0,
    // 0 with a gap of 32, the target is x 870, y 44; with no gap, 24 is used and y is 36.
    int panel = available.top() - frame.top();
    if (panel < 20 || panel > 44)
        panel = 24;
    const double centre = frame.x() + frame.width() / 2.0;
    return {centre - 90, double(frame.top() + panel + 12), 180, 24};
}

QString FinishStep::planStartSentence(const std::optional<QString>& helperName, int skillCount)
{
    // Used only when skillCount is above 0, so "the skill" always means exactly one.
    const QString skills = skillCount >= 2 ? QStringLiteral("the two skills") : QStringLiteral("the skill");
    if (helperName && skillCount > 0) {
        return QStringLiteral("Start adds %1 to your helpers, pinned, and starts researching %2. Nothing else changes.")
            .arg(OutsideText::isolated(*helperName), skills);
    }
    if (helperName)
        return QStringLiteral("Start adds %1 to your helpers, pinned. Nothing else changes.")
            .arg(OutsideText::isolated(*helperName));
    if (skillCount > 0)
        return QStringLiteral("Start begins researching %1. Nothing else changes.").arg(skills);
    return QStringLiteral("Nothing is added until you start.");
}

QString FinishStep::roleInSentence(const QString& role)
{
    if (role.isEmpty())
        return role;
    // Split by graphemes, so an accent stored as its own code point stays with its letter and
    // isn't taken for the second character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, role);
    const qsizetype firstEnd = graphemes.toNextBoundary();
    if (!role.at(0).isUpper())
        return role;
    // A capital followed by anything but a lowercase letter is left alone, which covers both
    // initials and a one-letter word. A role of just one letter skips this test and is lowered.
    if (firstEnd > 0 && firstEnd < role.size()) {
        const qsizetype secondEnd = graphemes.toNextBoundary();
        const QString second = role.mid(firstEnd, secondEnd - firstEnd);
        if (!second.at(0).isLower())
            return role;
    }
    return role.left(firstEnd).toLower() + role.mid(firstEnd);
}

} // namespace vimsel
