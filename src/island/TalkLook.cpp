#include "island/TalkLook.h"

#include "island/GuideRows.h"


#include <algorithm>
#include <numeric>

namespace vimsel {

namespace {

using Kind = AssistantController::State::Kind;

int clampedLines(const QString& text, double size, FontWeight weight, double width, int most)
{
    return std::clamp(IslandText::lines(text, size, weight, width), 1, most);
}

QList<double> guideRows(const GuideCard& card)
{
    QList<double> rows{24};
    if (!card.plan.isEmpty() && !card.problem)
        rows.append(24);
    if (card.problem) {
        rows.append(card.problem->isEmpty() ? 20 : 20 * clampedLines(*card.problem, 14, FontWeight::Medium, 458, 2));
    } else if (card.busy) {
        rows.append(20);
    } else {
        const QString text = card.finished ? QStringLiteral("Nice work. Keep it as a lesson to replay any time.") : card.text;
        const double room = card.finished ? 0 : GuideRows::keyCapsRoom(card.keys);
        const int lines = text.isEmpty() ? 1 : clampedLines(text, 15, FontWeight::Medium, std::max(464 - room - 6, 1.0), 3);
        rows.append(21 * lines);
    }
    if (!card.problem && !card.busy && !card.finished) {
        if (!card.canAct)
            rows.append(IslandText::lineHeight(QStringLiteral(
                "Do it is off: I found these steps on the web, so I only show the way. This one's yours.")));
        else if (card.kind == GuideCard::StepKind::wait)
            rows.append(IslandText::lineHeight(QStringLiteral("Tell me when it's done, or press Next.")));
    }
    rows.append(32);
    return rows;
}

} // namespace

double TalkLook::bodyHeight() const
{
    if (rows.isEmpty())
        return 0;
    return 6 + std::accumulate(rows.cbegin(), rows.cend(), 0.0) + gap * double(rows.size() - 1) + 16;
}

TalkLook TalkLook::make(const AssistantController::State& state, const QString& caption, const QList<JobSnapshot>& jobs,
                        const Context& context)
{
    TalkLook look;
    switch (state.kind) {
    case Kind::thinking:
        if (!caption.isEmpty()) {
            const int lines = clampedLines(caption, 14, FontWeight::Medium, 378, 2);
            look.rows = {20.0 * lines, 18};
            look.captionLines = lines;
        } else {
            look.rows = {18};
        }
        break;
    case Kind::answer:
        look.voiceOff = !context.speakAnswers || context.stayQuiet;
        break;
    case Kind::walkthrough:
        look.width = 500;
        look.gap = 10;
        if (state.card)
            look.rows = guideRows(*state.card);
        break;
    case Kind::agent: {
        look.width = 480;
        look.gap = 10;
        const auto countdown = IslandText::countdown(state.text);
        const QString text = countdown ? countdown->second : state.text;
        look.rows = {text.isEmpty() ? 20.0 : 20.0 * clampedLines(text, 14, FontWeight::Medium, 438, 2), 32};
        break;
    }
    case Kind::confirm:
    case Kind::question:
        look.width = 480;
        look.gap = 10;
        look.rows = {state.text.isEmpty() ? 21.0 : 21.0 * clampedLines(state.text, 15, FontWeight::Semibold, 438, 2), 32};
        break;
    case Kind::agentFailed:
        look.width = 480;
        look.gap = 10;
        look.rows = {20.0 * clampedLines(QStringLiteral("Agent stopped: ") + state.text, 14, FontWeight::Medium, 438, 2), 32};
        break;
    case Kind::message:
        if (auto line = ProgressLine::make(state.text, jobs)) {
            look.width = 480;
            look.gap = 2;
            look.rows = line->job ? QList<double>{20, 16} : QList<double>{20};
            look.progress = std::move(line);
        } else {
            const TalkNote note = IslandText::note(state.text, !context.captionsAtBottom && !context.companionCursor);
            const QString text = note.text.value_or(QString());
            if (!text.isEmpty()) {
                const int lines = clampedLines(text, 14, FontWeight::Medium, 378, note.kind == TalkNote::Kind::said ? 2 : 3);
                look.rows = {20.0 * lines};
                look.captionLines = lines;
            }
            look.note = note;
        }
        break;
    case Kind::idle:
        break;
    case Kind::listening:
        if (!caption.isEmpty())
            look.rows = {20};
        break;
    }
    return look;
}

double talkCardHeight(const AssistantController::State& state, const QString& caption, const QList<JobSnapshot>& jobs,
                      const TalkLook::Context& context)
{
    if (state.kind == Kind::idle)
        return 0;
    if (state.kind == Kind::listening)
        return 42;
    return TalkLook::make(state, caption, jobs, context).bodyHeight();
}

} // namespace vimsel
