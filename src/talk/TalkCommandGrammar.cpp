/*
 * Sorts heard speech into commands by matching it against a fixed set of patterns. The parse path
 * normalises the words, tests a lower-cased copy for the command's opening and cuts its payload
 * from the copy that still has its capitals. The guide path trims the words at both ends first, so
 * its anchored patterns see the bare phrase, and uses an offset map to get from the lower-cased
 * text back to the original. In both, the order of the tests decides when a phrase fits several.
 * The one shared state is the constant pattern set.
 */
#include "talk/TalkCommandGrammar.h"

#include "kit/Graphemes.h"
#include "kit/NormalForm.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace vimsel {

namespace {

using Re = QRegularExpression;

// Patterns tested on lower-cased text can stay case-sensitive. Those applied to the words as heard
// must pass true, or a capital at the start of a sentence would defeat them.
Re pattern(const char* source, bool caseInsensitive = false)
{
    Re::PatternOptions options = Re::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= Re::CaseInsensitiveOption;
    return Re(QString::fromUtf8(source), options);
}

struct Patterns {
    Re agent = pattern(R"(^(hey\s+)?(vim\s?sel\s+)?agent\b)");
    // Has no word boundary after "agent", so it is meant to run only once the stricter test above
    // has matched; alone it would also cut into "agents".
    Re agentPrefix = pattern(R"(^(hey\s+)?(vim\s?sel\s+)?agent[,.:]?\s*)", true);
    Re jobPrefix = pattern(R"(^(background )?job[,.:]?\s*)", true);
    Re freshStart =
        pattern(R"(^(start (fresh|over|a new conversation)|new conversation|fresh start|forget (this|our) conversation)[.!]?$)");
    Re rememberPrefix = pattern(R"(^remember( that)?[,:]?\s*)", true);
    std::vector<Re> draft = {
        pattern(R"(^(please\s+)?((can|could|would) you\s+)?(draft|write|compose)\b.*\b(reply|response|email|e-mail|mail|message|answer|dm|text|note)\b)",
                true),
        pattern(R"(^(please\s+)?(reply|respond)\s+(to|saying|that|with|and)\b)", true),
        pattern(R"(\bdraft (a |an |the )?(reply|response|email|message)\b)", true),
    };
    // Not anchored, so the phrase may follow other words. The match runs through the trailing
    // spaces, and its end is where a lesson name begins.
    Re saveLesson = pattern(R"(save (this|that|it)( guide)? as a lesson( called| named)?\s*)");
    Re stop = pattern(R"(^(stop|cancel|end|quit)( the)?( guide| tutorial| walkthrough| lesson)?$|^never ?mind$)");
    Re next = pattern(R"(^(continue|next|done|ok(ay)?|i did( it)?|got it|did it|finished)$)");
    Re doIt = pattern(R"(\b(do it|do that|you do it|click it|for me)\b)");
    Re skip = pattern(R"(^(skip|skip (it|this|that)( step)?)$)");
    Re back = pattern(R"(^(go back|back|previous( step)?)$)");
    Re stuck = pattern(R"(\b(i'?m stuck|stuck|can'?t find|don'?t see|not working|lost)\b)");
};

const Patterns& patterns()
{
    // Compiled on the first call and then shared; the language makes this initialisation happen
    // once even with several threads.
    static const Patterns compiled;
    return compiled;
}

bool isTrimmed(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// Offsets of `text` without leading and trailing white space and punctuation.
std::pair<qsizetype, qsizetype> trimmedRange(const QString& text)
{
    // Text made up only of such characters ends with both offsets at its size, which gives an
    // empty range.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from)))
        ++from;
    while (to > from && isTrimmed(text.at(to - 1)))
        --to;
    return {from, to};
}

QString trimmedText(const QString& text)
{
    const auto [from, to] = trimmedRange(text);
    return text.mid(from, to - from);
}

// `text` lower-cased, with the offset in `text` of every position of the
// lower text; -1 inside a code point whose lower case is longer.
struct LowerMap {
    QString lower;
    std::vector<qsizetype> origin;
};

// Lower-cases one code point at a time, because the result can differ in length: "İ" becomes two
// units, giving the origins 0 and -1. The second half of a surrogate pair also gets -1.
LowerMap lowerWithOrigins(const QString& text)
{
    LowerMap map;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString lowered = text.mid(i, width).toLower();
        for (qsizetype k = 0; k < lowered.size(); ++k)
            map.origin.push_back(k == 0 ? i : -1);
        map.lower += lowered;
        i += width;
    }
    // One entry past the end, so a match that reaches the end of the lower text still maps to an
    // offset.
    map.origin.push_back(text.size());
    return map;
}

} // namespace

// Splits at spaces only and lowers the rest of each word: "check the BUILD logs for errors" gives
// "Check The Build Logs For".
QString TalkCommandGrammar::jobTitle(const QString& brief)
{
    QStringList words = brief.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 5);
    for (QString& word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

TalkCommandGrammar::Command TalkCommandGrammar::parse(const QString& heard)
{
    const Patterns& re = patterns();
    // Composed form lets an accented letter compare equal however the recogniser spelled it.
    const QString words = NormalForm::of(heard, QString::NormalizationForm_C);
    const QString lower = words.toLower();
    Command command;

    if (re.agent.match(lower).hasMatch()) {
        command.kind = Command::Kind::agent;
        command.text = QString(words).remove(re.agentPrefix);
        // "Agent" said alone leaves nothing after the prefix, so the whole utterance becomes the
        // task.
        if (command.text.isEmpty())
            command.text = words;
        return command;
    }
    if (lower.startsWith(QLatin1String("job ")) || lower.startsWith(QLatin1String("background job "))) {
        command.kind = Command::Kind::backgroundJob;
        QString brief = QString(words).remove(re.jobPrefix);
        // Taken from the full brief as the fallback; a bar found below replaces it.
        QString title = jobTitle(brief);
        const QString bar = QStringLiteral(" | ");
        const qsizetype at = brief.indexOf(bar);
        // "job Fix tests | run the suite" finds the bar at 9, so the title is "Fix tests" and the
        // brief "run the suite".
        if (at > 0) {
            title = brief.left(at);
            brief = brief.mid(at + bar.size());
        }
        command.withScreenMaterial = at >= 0;
        command.title = title.isEmpty() ? QStringLiteral("Background job") : title;
        command.text = brief;
        return command;
    }
    // Must match the whole utterance, give or take one closing mark, so "start over with the
    // draft" does not end the conversation.
    if (re.freshStart.match(lower).hasMatch()) {
        command.kind = Command::Kind::freshStart;
        return command;
    }
    if (lower.startsWith(QLatin1String("remember "))) {
        command.kind = Command::Kind::remember;
        command.text = QString(words).remove(re.rememberPrefix);
        return command;
    }
    // Tested on the words as heard, and the command carries no text of its own.
    for (const Re& draft : re.draft) {
        if (draft.match(words).hasMatch()) {
            command.kind = Command::Kind::draftReply;
            return command;
        }
    }
    return command;
}

std::optional<TalkCommandGrammar::GuideCommand> TalkCommandGrammar::guideCommand(const QString& heard,
                                                                                  bool guideFinished)
{
    using Kind = GuideCommand::Kind;
    const Patterns& re = patterns();
    const QString words = trimmedText(NormalForm::of(heard, QString::NormalizationForm_C));
    const LowerMap map = lowerWithOrigins(words);
    const QString t = trimmedText(map.lower);
    // An offset in t plus this lead is an offset in the lower text, which is what the origin table
    // is indexed by.
    const qsizetype lead = trimmedRange(map.lower).first;

    if (const auto match = re.saveLesson.match(t); match.hasMatch()) {
        GuideCommand command{Kind::saveLesson, std::nullopt};
        // "Save this as a lesson called Export PDF" ends its match at 29, and the name is read
        // from the original words there, so it keeps its capitals. An end inside a code point maps
        // to -1 and the lesson is saved without a name.
        const qsizetype end = lead + match.capturedEnd();
        if (end >= 0 && end < qsizetype(map.origin.size()) && map.origin[size_t(end)] >= 0) {
            const QString name = trimmedText(words.mid(map.origin[size_t(end)]));
            if (!name.isEmpty())
                command.lessonName = name;
        }
        return command;
    }
    if (re.stop.match(t).hasMatch())
        return GuideCommand{Kind::stop, std::nullopt};
    // Save and stop are tested above this line because they still apply to a finished guide.
    if (guideFinished)
        return std::nullopt;
    if (re.next.match(t).hasMatch())
        return GuideCommand{Kind::continued, std::nullopt};
    if (Graphemes::count(t) <= 39 && re.doIt.match(t).hasMatch())
        return GuideCommand{Kind::doIt, std::nullopt};
    if (re.skip.match(t).hasMatch())
        return GuideCommand{Kind::skipped, std::nullopt};
    if (re.back.match(t).hasMatch())
        return GuideCommand{Kind::back, std::nullopt};
    if (Graphemes::count(t) <= 59 && re.stuck.match(t).hasMatch())
        return GuideCommand{Kind::stuck, std::nullopt};
    return std::nullopt;
}

} // namespace vimsel
