#include "library/guide/GuidePrompt.h"

#include "kit/OutsideText.h"

#include <algorithm>

namespace vimsel {

QString GuidePrompt::phrase(const GuideEvent& event)
{
    using Kind = GuideEvent::Kind;
    switch (event.kind) {
    case Kind::clicked:
        return QStringLiteral("they clicked ") + event.text + QStringLiteral(", as asked");
    case Kind::wrongClick:
        return QStringLiteral("they clicked something else: ") + event.text
            + QStringLiteral(". If that took them off track, say so kindly and guide them back");
    case Kind::switchedApp:
        return QStringLiteral("they moved to ") + OutsideText::line(event.text)
            + QStringLiteral(" from the taskbar: look at that screen and carry on there");
    case Kind::hovered:
        return QStringLiteral("they rested the pointer on it");
    case Kind::typed:
        return QStringLiteral("they typed it and pressed Return");
    case Kind::pressed:
        return QStringLiteral("they pressed the shortcut");
    case Kind::scrolled:
        return QStringLiteral("they scrolled");
    case Kind::continued:
        return QStringLiteral("they say they've done it");
    case Kind::stuck:
        return QStringLiteral("they're stuck: look closely at the screen and help them get past this step another way");
    case Kind::didIt:
        return QStringLiteral("you did that step for them");
    case Kind::skipped:
        return QStringLiteral("they skipped that step");
    case Kind::back:
        return QStringLiteral("they want to go back to the step before; guide them back to it");
    }
    return {};
}

QString GuidePrompt::liveLine(const GuideSession& guide)
{
    if (guide.finished)
        return QStringLiteral("A guide just finished (") + guide.task
            + QStringLiteral("); if they ask to keep it, send [LESSON: a short name].\n");
    if (guide.current)
        return QStringLiteral("A live guide is in progress (") + guide.task + QStringLiteral("); the current step is: ")
            + guide.current->text + QLatin1Char('\n');
    return {};
}

QString GuidePrompt::text(const GuideSession& guide, const std::optional<GuideStep>& interrupted,
                          const GuideEvent& event)
{
    QStringList lines;
    QString heading = QStringLiteral("Live guide in progress for ") + OutsideText::line(guide.appName)
        + QStringLiteral(": ") + guide.task;
    if (guide.total)
        heading += QStringLiteral(" (about %1 steps)").arg(*guide.total);
    lines << heading + QLatin1Char('.');
    if (!guide.done.isEmpty()) {
        lines << QStringLiteral("Steps done so far:");
        for (qsizetype i = 0; i < guide.done.size(); ++i)
            lines << QStringLiteral("%1. ").arg(i + 1) + guide.done[i].text;
    }
    if (interrupted && event.kind != GuideEvent::Kind::didIt)
        lines << QStringLiteral("The step they were on: ") + interrupted->text;
    lines << QStringLiteral("What just happened: ") + phrase(event) + QLatin1Char('.');
    if (guide.lesson && guide.lessonIndex <= guide.lesson->steps.size()) {
        QStringList remaining;
        for (qsizetype i = std::max(guide.lessonIndex - 1, 0); i < guide.lesson->steps.size(); ++i)
            remaining << guide.lesson->steps[i].text;
        if (!remaining.isEmpty())
            lines << QStringLiteral("They're replaying a saved lesson; its remaining steps were: ")
                    + remaining.join(QStringLiteral(" / "));
    }
    lines << QStringLiteral("Give the next step for this screen (or the few steps that belong on it), or [DONE] when the "
                            "task is complete.");
    return lines.join(u'\n');
}

} // namespace vimsel
