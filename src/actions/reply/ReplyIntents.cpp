#include "actions/reply/ReplyIntents.h"

#include <QHash>
#include <QRegularExpression>

namespace vimsel {

namespace {

QString patternOf(ReplyIntents::Intent intent)
{
    switch (intent) {
    case ReplyIntents::Intent::remember:
        return QStringLiteral(
            R"re(\b(remember\s+(that|this|my|i|to|me)|don'?t forget|note that|keep in mind)\b)re");
    case ReplyIntents::Intent::skill:
        return QStringLiteral(
            R"re(\b(add|make|create|learn|research|write)\s+(a\s+|the\s+|me\s+a\s+)?(new\s+)?skill\b)re");
    case ReplyIntents::Intent::routine:
        return QStringLiteral(
            R"re(\b(every\s+(day|morning|evening|night|week|weekday|monday|tuesday|wednesday|thursday|friday|saturday)re"
            R"re(|sunday|hour)|each\s+(day|morning|week)|daily|weekly|remind me)\b)re");
    case ReplyIntents::Intent::sticky:
        return QStringLiteral(
            R"re(\b(sticky|stickies|to-?do|checklist|(tick|check|cross)(ed)?\s+(it\s+|that\s+|this\s+)?off)\b)re");
    case ReplyIntents::Intent::lessonSave:
        return QStringLiteral(
            R"re(\b(save|keep|lesson)\b)re");
    case ReplyIntents::Intent::lessonReplay:
        return QStringLiteral(
            R"re(\b(replay|lesson|again)\b)re");
    case ReplyIntents::Intent::music:
        return QStringLiteral(
            R"re(\b(play|put on|listen|music|song|spotify|playlist|album)\b)re");
    case ReplyIntents::Intent::playWord:
        return QStringLiteral(
            R"re(\bplay\b)re");
    case ReplyIntents::Intent::open:
        return QStringLiteral(
            R"re((^\s*(please\s+)?(open|launch)\b|\b(can|could|would) you (please )?(open|launch)\b|\bplease (open|la)re"
            R"re(unch)\b|\b(go|take me) to\b|\band (open|launch)\b))re");
    case ReplyIntents::Intent::event:
        return QStringLiteral(
            R"re(\b(calendar|event|meeting|schedule|book|remind|add)\b)re");
    case ReplyIntents::Intent::save:
        return QStringLiteral(
            R"re(\b(save|export)\b)re");
    case ReplyIntents::Intent::job:
        return QStringLiteral(
            R"re(^\s*(please\s+|just\s+|now\s+|also\s+)?(help me\s+|(i need|i want|i'd like|i would like|let's|can yo)re"
            R"re(u|could you|would you|i need you to|i want you to|i'd like you to|i would like you to)\s+(please\s+))re"
            R"re(?(help me\s+)?(?!(not|never|don'?t|no)\b)(you\s+to\s+|to\s+)?)?(please\s+)?(?!(not|never|don'?t|no)\)re"
            R"re(b)(book|reserve|order|buy|purchase|arrange|schedule)\s+(me\s+|us\s+)?(a|an|the|my|our|some|two|three)re"
            R"re(|\d+)?\s*((?!(not|never|don'?t|no)\b)\w+[\s,]+){0,3}(tickets?|flights?|hotels?|rooms?|table|seats?|c)re"
            R"re(ars?|ride|taxi|cab|trip|travel|itinerary|appointment|delivery|reservation|booking|meeting|call)\b(?!)re"
            R"re([\s\S]*\b((don'?t|do not)(\s+(start|book|order|do it|do that|do anything|do|run|bother|go ahead|go f)re"
            R"re(urther|proceed|act|take (any )?action|make|get|buy|reserve|search|look)\b|\s*[.!?]|\s*$)|not yet|not)re"
            R"re( now|not right now|never mind|nevermind|cancel|hold off|hold on|hold it|hold that|pause|do it later|)re"
            R"re(maybe later|forget it|no,? wait|wait,? no|scratch that|on second thought|actually,? no|actually not|)re"
            R"re(stop|no thanks|no thank you|no\s*[.!]|no\s*$))(?![\s\S]*\b(says|said|wrote|written|asks|asked|tells|)re"
            R"re(told|is what|is that|should i|do you think|safe|changed my mind|what does (it|that|this) mean)\b)|^\)re"
            R"re(s*(please\s+|just\s+|now\s+|also\s+)?(help me\s+|(i need|i want|i'd like|i would like|let's|can you|)re"
            R"re(could you|would you|i need you to|i want you to|i'd like you to|i would like you to)\s+(please\s+)?()re"
            R"re(help me\s+)?(?!(not|never|don'?t|no)\b)(you\s+to\s+|to\s+)?)?(please\s+)?(?!(not|never|don'?t|no)\b))re"
            R"re((find|get|search for|look for|plan)\s+(me\s+|us\s+|my\s+|our\s+)?(a|an|the|some|two|three|\d+)?\s*(()re"
            R"re(?!(not|never|don'?t|no)\b)\w+[\s,]+){0,3}(tickets?|flights?|hotels?|rooms?|seats?|ride|taxi|cab|trip)re"
            R"re(|travel|itinerary|holiday|vacation|appointment)\b(?![\s\S]*\b((don'?t|do not)(\s+(start|book|order|d)re"
            R"re(o it|do that|do anything|do|run|bother|go ahead|go further|proceed|act|take (any )?action|make|get|b)re"
            R"re(uy|reserve|search|look)\b|\s*[.!?]|\s*$)|not yet|not now|not right now|never mind|nevermind|cancel|h)re"
            R"re(old off|hold on|hold it|hold that|pause|do it later|maybe later|forget it|no,? wait|wait,? no|scratc)re"
            R"re(h that|on second thought|actually,? no|actually not|stop|no thanks|no thank you|no\s*[.!]|no\s*$))(?)re"
            R"re(![\s\S]*\b(says|said|wrote|written|asks|asked|tells|told|is what|is that|should i|do you think|safe|)re"
            R"re(changed my mind|what does (it|that|this) mean)\b)|^\s*(please\s+|just\s+|now\s+|also\s+)?(create|wri)re"
            R"re(te|make|draft|prepare|put together|build|generate|produce|compose)\s+(me\s+)?(a|an|the|my|one|two|so)re"
            R"re(me|new|another)?\s*((?!(not|never|don'?t|no)\b)\w+[\s,]+){0,3}(proposals?|cover letter|letter|pitch|)re"
            R"re(bio|post|article|essay|message|reply|resume|cv|application|brief|memo|answers?|document|doc|pdf|repo)re"
            R"re(rt|plan|summary|email|deck|slides?|presentation|spreadsheet|sheet|csv|list|outline|script|page|invoi)re"
            R"re(ce|quote|contract|agreement|blog|newsletter|caption|description)\b|(^|[.,:;!?]\s*)(i need|i want|i'd)re"
            R"re( like|i would like|let's|please|can you|could you|would you)\s+(?!(not|never|don'?t|no)\b)(you\s+to\)re"
            R"re(s+|to\s+)?(?!(not|never|don'?t)\b)(create|write|make|draft|prepare|put together|build|generate)\s+(m)re"
            R"re(e\s+)?(a|an|the|my|one|some|new|really|basically)?\s*((?!(not|never|don'?t|no)\b)\w+[\s,]+){0,4}(pro)re"
            R"re(posal|cover letter|letter|pitch|bio|post|article|essay|message|reply|resume|cv|application|brief|mem)re"
            R"re(o|answers?|document|doc|pdf|report|plan|summary|email|deck|slides?|presentation|spreadsheet|sheet|li)re"
            R"re(st|outline|script|page)\b|\b((^|[.,:;!?]\s*|\b(please|can you|could you|would you|go ahead and|i nee)re"
            R"re(d you to|i want you to|i'd like you to|i would like you to)\s+)(ask|have|get|tell|let)\s+(?!(me|us|m)re"
            R"re(yself)\b)\w+\s+(to\s+)?(research|look|find|compare|make|write|build|dig|put|prepare|draft)|(^|[.,:;!)re"
            R"re(?]\s*|\b(please|can you|could you|would you|go ahead and|i need you to|i want you to|i'd like you to)re"
            R"re(|i would like you to)\s+)(research|look into|dig into|find out about|make me|write me|build me|put t)re"
            R"re(ogether)\b(?!\s+(shows?|suggests?|says|said|indicates?|found|finds|proves?|is|was|are|were|has|have|)re"
            R"re(had|did|does|do|will|would|can|could|should|may|might|by|from|on|in|at|of|into)\b)|(^|[.,:;!?]\s*|\b)re"
            R"re((please|can you|could you|would you|go ahead and|i need you to|i want you to|i'd like you to|i would)re"
            R"re( like you to)\s+)(start|run|kick off|launch)\s+(a|another|the|one)?\s*(new\s+)?(background\s+)?(job|)re"
            R"re(task)\b|(^|[.,:;!?]\s*|\b(please|can you|could you|would you|go ahead and|i need you to|i want you t)re"
            R"re(o|i'd like you to|i would like you to)\s+)(research|look into|find|compare|write|make|build|draft|pr)re"
            R"re(epare|put together|work on|handle)\b[^.?!]{0,60}\bin the background\b|(^|[.,:;!?]\s*|\b(please|can y)re"
            R"re(ou|could you|would you|go ahead and|i need you to|i want you to|i'd like you to|i would like you to))re"
            R"re(\s+)(write|create|make|generate|draft|produce|build|prepare|put together)\s+(me\s+)?(a|an|the|my|one)re"
            R"re(|two|three|some|new)?\s*(\w+\s+){0,2}(file|document|doc|pdf|spreadsheet|sheet|csv|list|report|notes?)re"
            R"re(|deck|slides?|presentation|email|plan|summary|outline|page|script|table)\b|(^|[.,:;!?]\s*|\b(please|)re"
            R"re(can you|could you|would you|go ahead and|i need you to|i want you to|i'd like you to|i would like yo)re"
            R"re(u to)\s+)(put|save|export|collect|compile|gather|get)\s+(them|these|those|it|that|everything|all of )re"
            R"re((them|it)|the (results?|data|list|answers?|findings))\s+(in|into|to|as)\s+(a|an|one|the)?\s*(new\s+|)re"
            R"re(word\s+|excel\s+|google\s+)?(spreadsheet|sheet|csv|excel|xlsx|file|document|doc|docx|pdf|deck|slides)re"
            R"re(?|presentation)\b))re");
    }
    return {};
}

const QRegularExpression& compiled(ReplyIntents::Intent intent)
{
    static const QHash<int, QRegularExpression> patterns = [] {
        QHash<int, QRegularExpression> all;
        for (int i = 0; i <= int(ReplyIntents::Intent::job); ++i) {
            QRegularExpression pattern(patternOf(ReplyIntents::Intent(i)),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
            pattern.optimize();
            all.insert(i, pattern);
        }
        return all;
    }();
    return patterns.find(int(intent)).value();
}

} // namespace

bool ReplyIntents::matches(Intent intent, const QString& question)
{
    // Every line of a turn asks about the same question: its answers are kept.
    struct Answers {
        QString question;
        QHash<int, bool> found;
    };
    thread_local Answers last;
    if (last.question != question || last.question.isNull() != question.isNull())
        last = Answers{question, {}};
    const auto known = last.found.constFind(int(intent));
    if (known != last.found.constEnd())
        return *known;
    const QRegularExpression& pattern = compiled(intent);
    const bool found = pattern.isValid() && pattern.match(question).hasMatch();
    last.found.insert(int(intent), found);
    return found;
}

} // namespace vimsel
