#include "results/SuggestionReply.h"

#include "results/DaySuggestionText.h"
#include "results/OrderReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vimsel {

using Text = DaySuggestionText;

QString SuggestionReply::systemText()
{
    return QStringLiteral(
        "You choose timely, useful work for a background agent on the user's computer. Return only a JSON array with "
        "zero to three objects. Every object must have exactly these string fields: title, why, brief, source. Title "
        "is at most 60 characters and starts with a concrete verb. Why is at most 120 characters and names the signal "
        "that made this timely. Brief is the complete instruction for the background agent. Source is one of "
        "calendar, meeting, job, routine, connector, or morning.\n\n"
        "Only suggest work the agent can really do with files, the web, and the connectors listed in the input: "
        "research, preparation notes, drafts, summaries, or small tools. Never suggest sending, buying, deleting, "
        "paying, posting, publishing, or making another irreversible change. Do not invent access or facts. Prefer "
        "no suggestion over filler, and return [] when nothing is worth doing now.");
}

const QSet<QString>& SuggestionReply::allowedSources()
{
    static const QSet<QString> sources{QStringLiteral("calendar"), QStringLiteral("meeting"), QStringLiteral("job"),
                                       QStringLiteral("routine"),  QStringLiteral("connector"), QStringLiteral("morning")};
    return sources;
}

const QSet<QString>& SuggestionReply::taskVerbs()
{
    static const QSet<QString> verbs = [] {
        QSet<QString> out;
        for (const char* verb : {"analyze", "audit", "build", "check", "clean", "collect", "compare", "compile",
                                 "create", "design", "draft", "extract", "find", "fix", "follow", "gather", "get",
                                 "identify", "investigate", "list", "make", "map", "organize", "outline", "plan",
                                 "prep", "prepare", "prioritize", "read", "research", "retry", "review", "scan",
                                 "summarize", "surface", "turn", "update", "write"})
            out.insert(QString::fromLatin1(verb));
        return out;
    }();
    return verbs;
}

const QStringList& SuggestionReply::riskyVerbForms()
{
    static const QStringList forms = [] {
        QStringList out;
        for (const char* form :
             {"buy",      "buys",      "buying",     "bought",    "delete",    "deletes",   "deleted",
              "deleting", "email",     "emails",     "emailed",   "emailing",  "message",   "messages",
              "messaged", "messaging", "order",      "orders",    "ordered",   "ordering",  "pay",
              "pays",     "paid",      "payed",      "paying",    "post",      "posts",     "posted",
              "posting",  "publish",   "publishes",  "published", "publishing", "purchase", "purchases",
              "purchased", "purchasing", "remove",   "removes",   "removed",   "removing",  "send",
              "sends",    "sent",      "sending"})
            out.append(QString::fromLatin1(form));
        return out;
    }();
    return forms;
}

std::optional<QString> SuggestionReply::firstJSONArray(const QString& text)
{
    const qsizetype start = text.indexOf(u'[');
    if (start < 0)
        return std::nullopt;
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (escaped || c == u'\\')
                escaped = !escaped;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            if (depth == 1)
                return text.mid(start, i - start + 1);
            --depth;
        }
    }
    return std::nullopt;
}

bool SuggestionReply::isRisky(const QString& text)
{
    static const OrderReader reader(riskyVerbForms());
    return reader.findsOrder(text);
}

QList<DaySuggestion> SuggestionReply::parse(const QString& reply)
{
    const std::optional<QString> array = firstJSONArray(reply);
    if (!array)
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(array->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<DaySuggestion> out;
    QSet<QString> seen;
    for (const QJsonValue& element : document.array()) {
        if (out.size() >= most)
            break;
        const QJsonObject object = element.toObject();
        const QJsonValue title = object.value(QStringLiteral("title"));
        const QJsonValue why = object.value(QStringLiteral("why"));
        const QJsonValue brief = object.value(QStringLiteral("brief"));
        const QJsonValue source = object.value(QStringLiteral("source"));
        if (!element.isObject() || !title.isString() || !why.isString() || !brief.isString() || !source.isString())
            continue;
        DaySuggestion suggestion;
        suggestion.title = Text::line(title.toString(), 60);
        suggestion.why = Text::line(why.toString(), 120);
        suggestion.brief = Text::cut(brief.toString().trimmed(), 12'000);
        suggestion.source = source.toString().trimmed().toLower();
        if (suggestion.title.isEmpty() || suggestion.why.isEmpty() || suggestion.brief.isEmpty())
            continue;
        if (!allowedSources().contains(suggestion.source))
            continue;
        const QStringList runs = Text::letterRuns(suggestion.title);
        if (runs.isEmpty() || !taskVerbs().contains(runs.first()))
            continue;
        if (isRisky(suggestion.title + u'\n' + suggestion.brief))
            continue;
        const QString key = Text::suggestionKey(suggestion);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(suggestion);
    }
    return out;
}

} // namespace vimsel
