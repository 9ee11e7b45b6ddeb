#include "actions/reply/ReplyGates.h"

#include "actions/reply/ReplyIntents.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

using Kind = TalkLine::Kind;
using Intent = ReplyIntents::Intent;

QString afterOutside(const QString& raw)
{
    return QStringLiteral("talk: ignored an action after reading the web or a document (%1 chars)")
        .arg(Graphemes::count(raw));
}

// The tag of an acting line as the model wrote it, when it is one that
// stores, schedules, opens or starts work.
std::optional<QString> actingTag(const TalkLine& line, const QString& raw)
{
    static const QRegularExpression tag(QStringLiteral("\\[\\s*(?:REMEMBER|ROUTINE|OPEN|JOB|HANDOFF)\\b[^\\]]*\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!ReplyGates::startsWork(line))
        return std::nullopt;
    const QRegularExpressionMatch match = tag.match(OutsideText::wellFormed(raw));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

// As the model saw it in the prompt: one line, blanks folded, any case.
QString comparable(const QString& text)
{
    return OutsideText::line(text).simplified().toCaseFolded();
}

// The same for what a turn read, which every acting line of the turn
// compares against: the last one is kept.
const QString& comparableOutside(const QString& outside)
{
    struct Kept {
        QString outside;
        QString comparable;
    };
    thread_local Kept last;
    if (last.outside != outside) {
        last.comparable = comparable(outside);
        last.outside = outside;
    }
    return last.comparable;
}

} // namespace

bool ReplyGates::startsWork(const TalkLine& line)
{
    switch (line.kind()) {
    case Kind::remember:
    case Kind::routine:
    case Kind::open:
    case Kind::job:
    case Kind::handOff:
        return true;
    default:
        return false;
    }
}

bool ReplyGates::isAction(const TalkLine& line)
{
    if (line.kind() == Kind::suggest)
        return false;
    if (const auto* action = line.as<TalkLine::Action>())
        return action->kind != QStringLiteral("ask");
    if (const auto* say = line.as<TalkLine::Say>())
        return say->target || say->shape;
    return true;
}

TalkLine ReplyGates::eventTurnLine(const TalkLine& line)
{
    if (const auto* action = line.as<TalkLine::Action>(); action && action->kind == QStringLiteral("ask"))
        return TalkLine::Action{action->label, action->kind, action->label};
    return line;
}

std::optional<ReplyGates::Refusal> ReplyGates::refusal(const TalkLine& line, const Turn& turn, const QString& raw)
{
    const Reading& read = turn.reading;
    const QString& question = turn.question;
    const auto asks = [&question](Intent intent) { return ReplyIntents::matches(intent, question); };
    // A page or window that holds the tag itself cannot get it done by
    // having the reply echo it. An address merely shown still opens.
    // A tag keeps its "[" as compared: text without one cannot hold it.
    if (!turn.outside.isEmpty()) {
        const QString& outside = comparableOutside(turn.outside);
        if (outside.contains(u'[')) {
            if (const std::optional<QString> tag = actingTag(line, raw); tag && outside.contains(comparable(*tag)))
                return Refusal{QStringLiteral("talk: ignored an action whose tag stands on screen (%1 chars)")
                                   .arg(Graphemes::count(raw))};
        }
    }
    const auto gated = [&](Intent intent) -> std::optional<Refusal> {
        if (read.webOrDocument() || (read.pageOrJobs() && !asks(intent)))
            return Refusal{afterOutside(raw)};
        return std::nullopt;
    };
    switch (line.kind()) {
    case Kind::remember:
        return gated(Intent::remember);
    case Kind::skill:
        return gated(Intent::skill);
    case Kind::sticky:
        return gated(Intent::sticky);
    case Kind::routine:
        return gated(Intent::routine);
    case Kind::seen:
        if (read.webOrDocument())
            return Refusal{afterOutside(raw)};
        return std::nullopt;
    case Kind::job:
        if (read.searched || read.reference
            || ((read.readJobs || read.browserScreen || read.readPage || read.readDocument) && !asks(Intent::job)))
            return Refusal{afterOutside(raw)};
        return std::nullopt;
    case Kind::lesson:
        if (read.outsideContent() && !asks(Intent::lessonSave))
            return Refusal{QStringLiteral("guide: ignored a lesson action after a web search")};
        return std::nullopt;
    case Kind::replay:
        if (read.outsideContent() && !asks(Intent::lessonReplay))
            return Refusal{QStringLiteral("guide: ignored a lesson action after a web search")};
        return std::nullopt;
    case Kind::play:
        if (!asks(Intent::music) || (read.outsideContent() && !asks(Intent::playWord)))
            return Refusal{QStringLiteral("talk: ignored play (they didn't ask for music)")};
        return std::nullopt;
    case Kind::open:
        if ((read.outsideContent() || read.browserScreen) && !asks(Intent::open))
            return Refusal{
                QStringLiteral("talk: ignored an open after a web search (they didn't ask to open anything)")};
        return std::nullopt;
    case Kind::event:
        if (read.outsideContent() && !asks(Intent::event))
            return Refusal{QStringLiteral("talk: ignored an event after a web search (they didn't ask to add one)")};
        return std::nullopt;
    case Kind::save:
        if (read.outsideContent() && !asks(Intent::save))
            return Refusal{QStringLiteral("talk: ignored a save after a web search (they didn't ask to save)")};
        return std::nullopt;
    case Kind::handOff:
        if (read.outsideContent())
            return Refusal{QStringLiteral("talk: ignored a hand-off after reading the web or a document")};
        return std::nullopt;
    case Kind::step:
    case Kind::plan:
    case Kind::part:
    case Kind::guide:
    case Kind::guideDone:
        if (turn.continuesGuide && turn.guideGone)
            return Refusal{QStringLiteral("guide: ignored a step for a guide that's gone")};
        return std::nullopt;
    case Kind::suggest:
        if (turn.continuesGuide)
            return Refusal{};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace vimsel
