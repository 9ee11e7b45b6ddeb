#include "jobpage/StepLooks.h"

#include "kit/Graphemes.h"
#include "kit/Palette.h"

namespace vimsel {

namespace {

constexpr qsizetype shownSteps = 12;
const QString completed = QStringLiteral("completed");

} // namespace

QList<StepBarSegment> stepBarSegments(const QList<Job::Step>& steps)
{
    const QList<Job::Step> shown = steps.mid(0, shownSteps);
    qsizetype current = -1;
    for (qsizetype i = 0; i < shown.size() && current < 0; ++i)
        if (shown.at(i).state != completed)
            current = i;
    QList<StepBarSegment> segments;
    const QColor accent = Palette::color(Palette::Name::accent, false);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).state == completed)
            segments.append({accent, 1});
        else if (i == current)
            segments.append({accent, 0.4});
        else
            segments.append({Palette::color(Palette::Name::line, false), 1});
    }
    return segments;
}

QString StepCard::lookName() const
{
    switch (look) {
    case Look::done: return QStringLiteral("done");
    case Look::current: return QStringLiteral("current");
    case Look::todo: break;
    }
    return QStringLiteral("todo");
}

QString StepCard::accessibleValue() const
{
    switch (look) {
    case Look::done: return QStringLiteral("Done");
    case Look::current: return QStringLiteral("In progress");
    case Look::todo: break;
    }
    return QStringLiteral("To do");
}

QList<StepCard> stepListCards(const QList<Job::Step>& steps)
{
    qsizetype current = -1;
    for (qsizetype i = 0; i < steps.size() && current < 0; ++i)
        if (steps.at(i).state == u"in_progress")
            current = i;
    for (qsizetype i = 0; i < steps.size() && current < 0; ++i)
        if (steps.at(i).state != completed)
            current = i;
    QList<StepCard> cards;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        StepCard card{Graphemes::left(steps.at(i).text, 200), StepCard::Look::todo};
        if (steps.at(i).state == completed) {
            card.look = StepCard::Look::done;
        } else if (i == current) {
            card.look = StepCard::Look::current;
            card.text += QStringLiteral(" \u00b7 step ") + QString::number(i + 1) + QStringLiteral(" of ")
                + QString::number(steps.size());
        }
        cards.append(card);
    }
    return cards;
}

} // namespace vimsel
