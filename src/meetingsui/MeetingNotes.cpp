/*
 * Reads notes text with a set of regular expressions. parse() tries the line forms from the most
 * specific to the loosest and hands a task's text to splitOwner(), while firstTime() and
 * splitTrailingTime() look for clock times within a text. Patterns come from a cache shared by
 * these functions, and captures() turns a match into a plain list of texts.
 */
#include "meetingsui/MeetingNotes.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QHash>
#include <QRegularExpression>

namespace vimsel {

namespace {

// Compiled once per pattern; `\s` and `\d` as Unicode reads them.
const QRegularExpression& pattern(const QString& source)
{
    // One cache per thread, so no lock is needed. Patterns stay in it until the thread ends, which
    // suits the fixed set used here; patterns made from changing text would make it grow without
    // limit.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(source);
    if (it == compiled.end())
        it = compiled.insert(source, QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption));
    return *it;
}

const QStringList knownLabels{QStringLiteral("summary"),      QStringLiteral("key points"),
                              QStringLiteral("decisions"),    QStringLiteral("action items"),
                              QStringLiteral("for you"),      QStringLiteral("steps")};

} // namespace

std::optional<QStringList> MeetingNotes::captures(const QString& source, const QString& text)
{
    const QRegularExpression& expression = pattern(source);
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList groups;
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        // Leaving a group out moves the later ones forward, so a position in the list equals the
        // group number less one only if every earlier group took part. Callers that need two
        // groups check the size first.
        if (match.capturedStart(group) >= 0)
            groups.append(match.captured(group));
    }
    return groups;
}

QList<MeetingNotes::Block> MeetingNotes::parse(const QString& markdown)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    QList<Block> blocks;
    for (const QString& piece : markdown.split(lineBreak)) {
        const QString line = trimmedSpaces(piece);
        if (line.isEmpty())
            continue;
        // One to four hashes and a space make a heading, and bold marks inside it are removed: "##
        // **Risks**" gives "Risks". Five hashes do not match and fall through to a paragraph.
        if (const auto hash = captures(QStringLiteral("^#{1,4}\\s+(.+)$"), line)) {
            QString text = hash->value(0);
            blocks.append({Block::Kind::heading, trimmedSpaces(text.remove(QStringLiteral("**"))), {}, false});
            continue;
        }
        if (const auto bold = captures(QStringLiteral("^\\*\\*([^*]{1,60})\\*\\*:?$"), line)) {
            blocks.append({Block::Kind::heading, trimmedCharacters(bold->value(0), QStringLiteral(": ")), {}, false});
            continue;
        }
        // Splits "**Decisions:** Ship on Friday" into the heading "Decisions" and the paragraph
        // "Ship on Friday"; the lazy group leaves the colon out. Just the known labels are split,
        // so a paragraph that happens to open with bold words stays in one piece.
        if (const auto labelled = captures(QStringLiteral("^\\*\\*([^*]{1,40}?):?\\*\\*:?\\s+(.+)$"), line);
            labelled && labelled->size() == 2 && knownLabels.contains(labelled->at(0).toLower())) {
            blocks.append({Block::Kind::heading, labelled->at(0), {}, false});
            blocks.append({Block::Kind::paragraph, labelled->at(1), {}, false});
            continue;
        }
        // Must come before the bullet test, whose pattern also matches "- [x] Call Ann" and would
        // leave the box in the text. Anything but a space in the box, so "x" or "X", means done.
        if (const auto task = captures(QStringLiteral("^[-*•]\\s+\\[([ xX])\\]\\s+(.+)$"), line); task && task->size() == 2) {
            const Owned owned = splitOwner(task->at(1));
            blocks.append({Block::Kind::task, owned.text, owned.owner, task->at(0) != QStringLiteral(" ")});
            continue;
        }
        if (const auto item = captures(QStringLiteral("^(?:[-*•]|\\d{1,2}[.)])\\s+(.+)$"), line)) {
            blocks.append({Block::Kind::bullet, item->value(0), {}, false});
            continue;
        }
        blocks.append({Block::Kind::paragraph, line, {}, false});
    }
    return blocks;
}

MeetingNotes::Owned MeetingNotes::splitOwner(const QString& source)
{
    QString text = source;
    text.remove(QStringLiteral("**"));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {std::nullopt, text};
    const QString owner = trimmedSpaces(text.left(colon));
    const QString rest = trimmedSpaces(text.mid(colon + 1));
    const qsizetype words = owner.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    // The limits tell an owner from a sentence with a colon in it: "Before we ship on Friday: test
    // it" has five words before the colon, so no owner is taken. The text then comes back whole,
    // though without its bold marks.
    if (owner.isEmpty() || Graphemes::count(owner) > 30 || words > 3 || rest.isEmpty())
        return {std::nullopt, text};
    return {owner, rest};
}

std::optional<double> MeetingNotes::firstTime(const QString& text)
{
    const auto time = captures(QStringLiteral("(?<![\\d:])(\\d{1,2}:\\d{2}(?::\\d{2})?)(?![\\d:])"), text);
    if (!time || time->isEmpty())
        return std::nullopt;
    double value = 0;
    for (const QString& piece : time->at(0).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        // Each part shifts the sum by a factor of 60, which reads both forms: "12:40" gives 12 *
        // 60 + 40 = 760, and "1:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723.
        value = value * 60 + (ok ? number : 0);
    }
    return value;
}

MeetingNotes::Timed MeetingNotes::splitTrailingTime(const QString& source)
{
    const QString line = trimmedSpaces(source);
    const QRegularExpressionMatch match =
        pattern(QStringLiteral("\\s*\\((\\d{1,2}:\\d{2}(:\\d{2})?)\\)\\s*\\.?$")).match(line);
    if (!match.hasMatch())
        return {line, std::nullopt};
    const QString time = trimmedCharacters(match.captured(0), QStringLiteral(" ().\t"));
    const QString text = trimmedSpaces(line.left(match.capturedStart(0)));
    // A line that is nothing but a time, such as "(12:40)", is returned as it stands, so the text
    // is not left empty.
    if (text.isEmpty())
        return {line, std::nullopt};
    return {text, time};
}

} // namespace vimsel
