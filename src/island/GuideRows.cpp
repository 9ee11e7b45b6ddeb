#include "island/GuideRows.h"

#include "island/IslandText.h"
#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

#include <algorithm>

namespace vimsel {

double GuideRows::keyCapsRoom(const QStringList& caps)
{
    const QFont font = systemFont(11, FontWeight::Semibold);
    double width = 14;
    for (const QString& cap : caps)
        width += std::max(20.0, TextMeasure::width(cap, font) + 10) + 6;
    return width;
}

GuideRows GuideRows::of(const GuideCard& card)
{
    GuideRows rows;
    rows.headline = IslandText::headline(card);
    rows.lessonBadge = card.replaying;
    rows.planStrip = !card.plan.isEmpty() && !card.problem;
    rows.problem = card.problem;
    rows.busy = card.busy;
    if (card.problem) {
        rows.problemLines = IslandText::lines(*card.problem, 14, FontWeight::Medium, 458) >= 2 ? 2 : 1;
    } else if (!card.busy) {
        rows.stepText = card.finished ? QStringLiteral("Nice work. Keep it as a lesson to replay any time.") : card.text;
        rows.keyCaps = card.finished ? QStringList() : card.keys;
        const double width = rows.keyCaps.isEmpty() ? 458 : std::max(464.0 - keyCapsRoom(rows.keyCaps) - 6, 1.0);
        rows.stepLines = rows.stepText.isEmpty()
                             ? 1
                             : std::clamp(IslandText::lines(rows.stepText, 15, FontWeight::Medium, width), 1, 3);
    }
    if (!card.problem && !card.busy && !card.finished) {
        if (!card.canAct)
            rows.note = QStringLiteral("Do it is off: I found these steps on the web, so I only show the way. This one's yours.");
        else if (card.kind == GuideCard::StepKind::wait)
            rows.note = QStringLiteral("Tell me when it's done, or press Next.");
        if (rows.note)
            rows.noteHeight = IslandText::lineHeight(*rows.note);
    }
    if (card.problem) {
        rows.buttons = {{QStringLiteral("End guide"), Style::panel, Action::endGuide, true},
                        {QStringLiteral("I'm stuck"), Style::panel, Action::stuck, true},
                        {QStringLiteral("Retry"), Style::primary, Action::retry, true}};
    } else if (card.finished) {
        rows.buttons = {{QStringLiteral("Close"), Style::panel, Action::close, true}};
        if (!card.replaying)
            rows.buttons.append({QStringLiteral("Save as lesson"), Style::primary, Action::saveLesson, true});
    } else {
        const bool busy = card.busy;
        rows.buttons = {{QStringLiteral("Back"), Style::panel, Action::back, !(card.number < 2 || busy)},
                        {QStringLiteral("Skip"), Style::panel, Action::skip, !busy},
                        {QStringLiteral("I'm stuck"), Style::panel, Action::stuck, !busy},
                        {QStringLiteral("Do it"), Style::panel, Action::doIt,
                         !(busy || card.kind == GuideCard::StepKind::wait || !card.canAct)},
                        {QStringLiteral("Next"), Style::primary, Action::next, !busy}};
        rows.spacer = Spacer::middle;
        rows.spacerIndex = 3;
    }
    return rows;
}

QList<GuideRows::PartState> GuideRows::planParts(const QStringList& plan, int part)
{
    QList<PartState> parts;
    for (int i = 0; i < std::min<int>(int(plan.size()), 12); ++i)
        parts.append(i == part ? PartState::current : i < part ? PartState::done : PartState::coming);
    return parts;
}

} // namespace vimsel
