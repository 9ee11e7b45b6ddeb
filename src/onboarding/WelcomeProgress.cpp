/*
 * Turns the current step and the set of completed ones into the header's marks and its
 * spoken-style summary, and names key caps. label() sorts the steps through mark(), so text and
 * marks agree.
 */
#include "onboarding/WelcomeProgress.h"

#include <QStringList>

namespace vimsel {

WelcomeProgress::Mark WelcomeProgress::mark(WelcomeStep step, WelcomeStep current,
                                            const QSet<WelcomeStep>& completed)
{
    // The order of the tests decides: the current step stays current even when completed, and a
    // completed step counts as done even when it lies ahead. With current 3 and step 1 completed,
    // step 0 is passed and step 5 is ahead.
    if (step == current)
        return Mark::current;
    if (completed.contains(step))
        return Mark::done;
    return int(step) < int(current) ? Mark::passed : Mark::ahead;
}

QString WelcomeProgress::capsuleText(WelcomeStep current)
{
    return QStringLiteral("Step %1 of %2").arg(int(current) + 1).arg(welcomeStepCount);
}

QString WelcomeProgress::label(WelcomeStep current, const QSet<WelcomeStep>& completed)
{
    QStringList done;
    QStringList skipped;
    for (WelcomeStep step : allWelcomeSteps()) {
        const Mark shown = mark(step, current, completed);
        if (shown == Mark::done)
            done << welcomeStepTitle(step);
        else if (shown == Mark::passed)
            skipped << welcomeStepTitle(step);
    }
    QStringList parts{capsuleText(current) + QStringLiteral(", ") + welcomeStepTitle(current) + QLatin1Char('.')};
    if (!done.isEmpty())
        parts << QStringLiteral("Done: ") + done.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!skipped.isEmpty())
        parts << QStringLiteral("Skipped: ") + skipped.join(QStringLiteral(", ")) + QLatin1Char('.');
    return parts.join(QLatin1Char(' '));
}

QString keyCapName(const QString& symbol)
{
    if (symbol == u"\u2303")
        return QStringLiteral("control");
    if (symbol == u"\u2325")
        return QStringLiteral("alt");
    if (symbol == u"\u2318")
        return QStringLiteral("super");
    if (symbol == u"\u21E7")
        return QStringLiteral("shift");
    // Lower-casing alone would give "ctrl", unlike the glyph's "control".
    if (symbol == u"Ctrl")
        return QStringLiteral("control");
    return symbol.toLower();
}

} // namespace vimsel
