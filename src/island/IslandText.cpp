/*
 * Turns raw progress lines, messages, guide cards and jobs into the short texts the island shows.
 * progress() tests a line against known openings and endings in a fixed order, rewrites it and
 * hands it to tidy(), which clips it and strips trailing ellipses. note() sorts messages in a
 * similar way, but fills a small record of word, label, keys and text. The line counts come from
 * laying the text out in the real font. Nothing is kept between calls except constant patterns and
 * lists.
 */
#include "island/IslandText.h"

#include "jobs/api/JobSnapshot.h"
#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextMeasure.h"
#include "kit/TextTrim.h"
#include "talk/api/GuideCard.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// Cuts by length without looking at the text, so the caller must already have matched the prefix.
QString afterPrefix(const QString& text, QLatin1StringView prefix)
{
    return text.mid(prefix.size());
}

// Names the first token that has a script extension, without its folders. "python3
// 'tools/build.py' && ls" splits into python3, tools/build.py and ls, and gives "Running a script:
// build.py". A command with no such token is not quoted at all.
QString scriptLine(const QString& command)
{
    static const QRegularExpression separators(QStringLiteral("[\\s'\";&|()]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QStringList extensions{
        QStringLiteral("py"), QStringLiteral("sh"), QStringLiteral("js"), QStringLiteral("mjs"),
        QStringLiteral("ts"), QStringLiteral("rb"), QStringLiteral("swift"), QStringLiteral("pl"),
        QStringLiteral("php"), QStringLiteral("r"), QStringLiteral("zsh")};
    const QStringList tokens = command.split(separators, Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const QFileInfo info(token);
        if (extensions.contains(info.suffix().toLower()))
            return QStringLiteral("Running a script: ") + OutsideText::isolated(info.fileName());
    }
    return QStringLiteral("Running a command");
}

bool isClipTrim(QChar c)
{
    static const QString set = QStringLiteral(" ,;:\u2013-\u00B7");
    return set.contains(c);
}

} // namespace

QString IslandText::capitalized(const QString& text)
{
    // The rest is cut by the size of the original character, because upper-casing can change the
    // length: "ß" becomes "SS".
    const QString first = Graphemes::left(text, 1);
    return first.toUpper() + text.mid(first.size());
}

IslandText::Progress IslandText::progress(const QString& raw)
{
    const QString line = raw.trimmed();
    const QString colon = QStringLiteral(": ");
    const QLatin1StringView didntWork(" didn't work");
    QString text = line;
    // A line that no branch matches keeps its own words and this kind.
    ProgressKind kind = ProgressKind::other;
    if (line.startsWith(QLatin1String("Finished: "))) {
        kind = ProgressKind::finished;
    } else if (line.startsWith(QLatin1String("Searching the web: "))) {
        text = QStringLiteral("Searching the web for ") + afterPrefix(line, QLatin1StringView("Searching the web: "));
        kind = ProgressKind::web;
    } else if (line.startsWith(QLatin1String("Using connected apps: "))) {
        // This test has to come before the general "Using " branch, which would cut the line at
        // the colon and lose the app's identifier.
        text = QStringLiteral("Using ")
               + OutsideText::isolated(appName(afterPrefix(line, QLatin1StringView("Using connected apps: "))));
        kind = ProgressKind::app;
    } else if (line.endsWith(didntWork) && line.contains(colon)) {
        // The name is normally what stands before the first colon. For "connected apps:
        // notes-search didn't work" it is taken from the rest instead: "notes-search" becomes
        // "Notes", and the line reads "Notes didn't respond. Trying another way."
        const qsizetype at = line.indexOf(colon);
        QString name = line.left(at);
        if (name == QLatin1String("connected apps")) {
            const QString rest = line.mid(at + colon.size());
            name = appName(rest.left(rest.size() - didntWork.size()));
        }
        text = OutsideText::isolated(capitalized(name)) + QStringLiteral(" didn't respond. Trying another way.");
        kind = ProgressKind::app;
    } else if (line.startsWith(QLatin1String("Using ")) && line.contains(colon)) {
        // Drops the detail after the colon: "Using Calendar: reading events" becomes "Using
        // Calendar".
        text = line.left(line.indexOf(colon));
        kind = ProgressKind::app;
    } else if (line.startsWith(QLatin1String("Checking connectors"))) {
        text = QStringLiteral("Checking your connected apps");
        kind = ProgressKind::app;
    } else if (line.startsWith(QLatin1String("Waiting for a screen step"))) {
        // The kind stays other; only waiting for an answer is marked waiting, which jobLine()
        // shows as a question count.
        text = QStringLiteral("Waiting for a step on your screen");
    } else if (line.startsWith(QLatin1String("Nothing in output/ yet"))) {
        text = QStringLiteral("No files yet. Carrying on.");
        kind = ProgressKind::file;
    } else if (line.startsWith(QLatin1String("Waiting for your answer"))) {
        text = QStringLiteral("Waiting for your answer");
        kind = ProgressKind::waiting;
    } else if (line.startsWith(QLatin1String("Running "))) {
        text = scriptLine(afterPrefix(line, QLatin1StringView("Running ")));
        kind = ProgressKind::script;
    }
    return tidy(text, kind);
}

IslandText::Progress IslandText::tidy(const QString& text, ProgressKind kind)
{
    // Clipping comes first, so an ellipsis that the cut leaves at the end is stripped as well. The
    // loop handles mixed runs of both forms, while a single full stop stays.
    QString fitted = clip(text, 80);
    for (;;) {
        if (fitted.endsWith(QChar(0x2026)))
            fitted.chop(1);
        else if (fitted.endsWith(QLatin1String("...")))
            fitted.chop(3);
        else
            break;
    }
    return {trimmedSpaces(fitted), kind};
}

QString IslandText::clip(const QString& text, int limit)
{
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    // The list has one more entry than there are characters, which makes bounds.at(limit) valid
    // even when limit equals the count.
    const qsizetype count = bounds.size() - 1;
    // A text of exactly `limit` characters is cut too; only a shorter one, or a negative limit,
    // gives it back whole.
    if (limit < 0 || count < limit)
        return text;
    const QString prefix = text.left(bounds.at(limit));
    qsizetype space = -1; // in characters
    // Looks back for the last space before the limit. For "open the big door" and limit 10 it
    // finds the space at 8 and the result is "open the".
    for (qsizetype i = limit - 1; i >= 0; --i) {
        if (text.at(bounds.at(i)).isSpace()) {
            space = i;
            break;
        }
    }
    // A space in the first third would throw away too much, so the text is cut mid-word instead.
    // With limit 80 that means a space at 26 or earlier.
    if (space < 0 || space <= limit / 3)
        return prefix;
    QString cut = text.left(bounds.at(space));
    qsizetype start = 0;
    qsizetype end = cut.size();
    while (start < end && isClipTrim(cut.at(start)))
        ++start;
    while (end > start && isClipTrim(cut.at(end - 1)))
        --end;
    return cut.mid(start, end - start);
}

// Keeps only the first piece of an identifier: "calendar_api.search" gives "Calendar". An empty
// identifier, one made only of separators, or "?" gives the general wording.
QString IslandText::appName(const QString& identifier)
{
    static const QRegularExpression separators(QStringLiteral("[-_.:/ ]+"));
    const QStringList pieces = identifier.split(separators, Qt::SkipEmptyParts);
    const QString piece = pieces.isEmpty() ? QString() : pieces.first();
    if (piece.isEmpty() || piece == QLatin1String("?"))
        return QStringLiteral("a connected app");
    // All capitals are lowered first, so "CALENDAR" reads "Calendar"; mixed case such as "myNotes"
    // keeps its inner capitals.
    if (piece == piece.toUpper())
        return capitalized(piece.toLower());
    return capitalized(piece);
}

TalkNote IslandText::note(const QString& message, bool showSpeaking)
{
    const QString lower = message.toLower();
    TalkNote note;
    // Branches that set single fields keep the full message as text; those that assign a whole
    // note replace it, and "Inserted" has none.
    note.text = message;
    if (message.startsWith(QLatin1String("Draft inserted"))) {
        note = {TalkNote::Kind::inserted, QStringLiteral("Inserted"), std::nullopt, {}, std::nullopt};
    } else if (lower.contains(QLatin1String("on your clipboard"))) {
        // The shortcut goes into the note's keys, so the sentence no longer spells it out.
        QString text = message;
        text.replace(QStringLiteral("press Ctrl+V where it goes"), QStringLiteral("paste it where it goes"));
        note = {TalkNote::Kind::copied, QStringLiteral("Copied"), std::nullopt,
                {QStringLiteral("Ctrl"), QStringLiteral("V")}, text};
    } else if (message.startsWith(QLatin1String("Got it. I'll remember"))) {
        note.kind = TalkNote::Kind::memory;
        note.word = QStringLiteral("Memory");
    } else if (message.startsWith(QStringLiteral("Working on \u201C"))) {
        QString text = message;
        text.replace(QStringLiteral("Hover the notch to watch it."), QStringLiteral("Rest on the notch to watch it."));
        note = {TalkNote::Kind::started, QStringLiteral("Started"), std::nullopt, {}, text};
    } else if (lower.contains(QLatin1String("didn't catch")) || lower.contains(QLatin1String("couldn't hear"))) {
        note.kind = TalkNote::Kind::trouble;
        note.label = QStringLiteral("Didn't catch it");
    } else if (message.startsWith(QLatin1String("Vimsel needs Screen Recording"))) {
        note.kind = TalkNote::Kind::trouble;
        note.label = QStringLiteral("Can't see it");
    } else if (lower.endsWith(QLatin1String("try again.")) || lower.endsWith(QLatin1String("try asking again."))) {
        note.kind = TalkNote::Kind::trouble;
        // Tested last, so a message matched above keeps its own kind. The three excluded wordings
        // stay plain even when showSpeaking is set.
        note.label = QStringLiteral("Didn't work");
    } else if (showSpeaking && !message.startsWith(QLatin1String("Last: "))
               && !message.endsWith(QLatin1String(" to talk")) && message != QLatin1String("Vimsel is ready")) {
        note.kind = TalkNote::Kind::said;
        note.word = QStringLiteral("Speaking");
    }
    return note;
}

int IslandText::lines(const QString& text, double size, FontWeight weight, double width)
{
    if (text.isEmpty())
        return 0;
    const QFont font = systemFont(size, weight);
    // The width is raised to at least 1, so zero or negative widths never reach the wrapping.
    const TextMeasure::Wrapped laid = TextMeasure::wrapped(text, font, std::max(width, 1.0));
    const double lineHeight = TextMeasure::lineHeight(font);
    return lineHeight > 0 ? int(std::round(laid.size.height() / lineHeight)) : 0;
}

double IslandText::lineHeight(const QString& caption)
{
    // An empty caption still takes one row, although lines() counts it as 0.
    if (caption.isEmpty())
        return 16;
    return lines(caption, 12, FontWeight::Regular, 458) <= 1 ? 16 : 32;
}

std::optional<std::pair<QString, QString>> IslandText::countdown(const QString& message)
{
    const QLatin1StringView prefix("Starting in ");
    if (!message.startsWith(prefix))
        return std::nullopt;
    qsizetype at = prefix.size();
    QString number;
    while (at < message.size() && message.at(at).isNumber())
        number += message.at(at++);
    if (number.isEmpty())
        return std::nullopt;
    // Skips any mix of ellipses, dots and spaces. "Starting in 2..." gives ("2", ""), so the
    // second part can be empty.
    while (at < message.size()
           && (message.at(at) == QChar(0x2026) || message.at(at) == QLatin1Char('.') || message.at(at) == QLatin1Char(' ')))
        ++at;
    return std::pair(number, message.mid(at));
}

QString IslandText::sentences(const QString& phrase)
{
    // Splits at spaced dashes: "Saved the file – opening it now" becomes "Saved the file. Opening
    // it now." The first part keeps its own case, and a closing mark already there is not doubled.
    QStringList parts = phrase.trimmed().split(QStringLiteral(" \u2013 "));
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!parts.at(i).isEmpty())
            parts[i] = capitalized(parts.at(i));
    QString result = parts.join(QStringLiteral(". "));
    static const QString endings = QStringLiteral(".!?\u2026:");
    if (!result.isEmpty() && !endings.contains(result.back()))
        result += QLatin1Char('.');
    return result;
}

QString IslandText::stepLabel(const GuideCard& card)
{
    // A problem outranks a finished card here and in headline(), so the two texts agree.
    if (card.problem)
        return QStringLiteral("Paused");
    if (card.finished)
        return QStringLiteral("Done");
    if (!card.total)
        return QStringLiteral("Step %1").arg(card.number);
    // A replay states its total as exact, any other run as "about".
    if (card.replaying)
        return QStringLiteral("Step %1 of %2").arg(card.number).arg(*card.total);
    return QStringLiteral("Step %1 \u00B7 about %2").arg(card.number).arg(*card.total);
}

QString IslandText::headline(const GuideCard& card)
{
    if (card.problem)
        return card.task + QStringLiteral(" \u00B7 step ") + QString::number(card.number);
    if (card.finished)
        return card.task + QStringLiteral(" \u00B7 ") + QString::number(card.number)
               + (card.number == 1 ? QStringLiteral(" step") : QStringLiteral(" steps"));
    return card.task;
}

QString IslandText::jobLine(const JobSnapshot& job, ProgressKind kind)
{
    const QString title = OutsideText::isolated(job.title);
    // A count of 0 is raised to 1, so the line never reads "question 0 of 3".
    if (kind == ProgressKind::waiting)
        return title + QStringLiteral(" \u00B7 question ") + QString::number(std::max(job.questionsAsked, 1))
               + QStringLiteral(" of 3");
    const auto [done, steps] = job.checklistProgress();
    // Without checklist steps the count is left out rather than shown as "0 of 0". The arg() calls
    // apply to the literal alone, so a "%1" inside the title is left as it is.
    if (steps >= 1)
        return title + QStringLiteral(" \u00B7 %1 of %2").arg(done).arg(steps);
    return title;
}

} // namespace vimsel
