#include "notch/HomeTexts.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "dictation/KeyCaps.h"

#include <pwd.h>
#include <unistd.h>

namespace vimsel {

namespace {

QString plural(int count, const char* noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun)).arg(count == 1 ? "" : "s");
}

QString countWord(int count)
{
    static const char* const words[] = {"One", "Two", "Three", "Four", "Five",
                                        "Six", "Seven", "Eight", "Nine", "Ten"};
    return count >= 1 && count <= 10 ? QString::fromLatin1(words[count - 1]) : QString::number(count);
}

} // namespace

QString HomeTexts::greeting(int hour, const QString& fullName)
{
    QString text = hour < 12 ? QStringLiteral("Morning") : hour < 18 ? QStringLiteral("Afternoon")
                                                                     : QStringLiteral("Evening");
    const QStringList pieces = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        text += QStringLiteral(", ") + pieces.first();
    return text + QLatin1Char('.');
}

QString HomeTexts::fullNameOfGecos(const QString& gecos)
{
    return gecos.section(QLatin1Char(','), 0, 0);
}

QString HomeTexts::loginFullName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_gecos ? fullNameOfGecos(QString::fromLocal8Bit(entry->pw_gecos)) : QString();
}

std::optional<QString> HomeTexts::statusLine(int results, int working)
{
    const QString waiting = plural(results, "result") + QStringLiteral(" waiting.");
    if (results > 0 && working > 0)
        return plural(working, "job") + QStringLiteral(" working. ") + waiting;
    if (results > 0)
        return waiting;
    if (working >= 2)
        return plural(working, "job") + QStringLiteral(" working. You can keep going.");
    return std::nullopt;
}

std::optional<QString> HomeTexts::morningLine(const std::optional<CalendarEventBrief>& firstMeeting, int results,
                                              const QLocale& locale)
{
    QStringList sentences;
    if (firstMeeting) {
        sentences.append(QStringLiteral("Your first meeting is ") + OutsideText::isolated(Graphemes::left(firstMeeting->title, 40)) +
                         QStringLiteral(" at ") +
                         locale.toString(firstMeeting->start.toLocalTime().time(), QLocale::ShortFormat) +
                         QLatin1Char('.'));
    }
    if (results > 0) {
        sentences.append(countWord(results) + QStringLiteral(" result") + (results == 1 ? "" : "s") +
                         QStringLiteral(" came in overnight."));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

QStringList HomeTexts::morningSuggestions(const QList<CalendarEventBrief>& events, bool morningPaper,
                                          const std::optional<QString>& firstLesson)
{
    QStringList texts;
    if (!events.isEmpty())
        texts.append(QStringLiteral("Prep me for ") + OutsideText::isolated(Graphemes::left(events.first().title, 30)));
    if (morningPaper)
        texts.append(QStringLiteral("Make my morning paper"));
    if (firstLesson)
        texts.append(QStringLiteral("Replay ") + *firstLesson);
    texts.append(QStringLiteral("What's on my screen?"));
    return texts.mid(0, 3);
}

QString HomeTexts::retryExplanation(const JobSnapshot& job, bool hasScreenshot)
{
    QString text = hasScreenshot ? QStringLiteral("It starts over with the same brief and the same screenshot.")
                                 : QStringLiteral("It starts over with the same brief.");
    QString stopped = job.note;
    for (const JobSnapshot::Step& step : job.steps) {
        if (step.state == QLatin1String("in_progress")) {
            stopped = step.text;
            break;
        }
    }
    if (!stopped.isEmpty())
        text += QStringLiteral(" It stopped last time at \u201c") + Graphemes::left(stopped, 80) +
                QStringLiteral("\u201d.");
    return text;
}

QString HomeTexts::chipTitle(const QString& title)
{
    if (Graphemes::count(title) <= 28)
        return title;
    return Graphemes::left(title, 27) + QStringLiteral("\u2026");
}

QList<QStringList> HomeTexts::modeTileCaps(TriggerKey key)
{
    const QStringList caps = dictationKeyCaps(key);
    return {caps, caps + caps, commandModeKeyCaps(key)};
}

QString HomeTexts::lastAnswerLabel(const std::optional<QDateTime>& at, const QLocale& locale)
{
    if (!at)
        return QStringLiteral("Last answer");
    return QStringLiteral("Last answer \u00b7 ") + locale.toString(at->toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace vimsel
