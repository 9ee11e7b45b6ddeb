/*
 * Builds the JSON body of one turn from the fields of the request. Optional members are left out
 * when unset instead of being sent as false or empty.
 */
#include "cloud/TalkRequest.h"

#include "kit/Graphemes.h"

#include <QJsonArray>

namespace vimsel {

QJsonObject TalkRequest::body() const
{
    const bool sketch = profile == QLatin1String("talk.sketch");
    QJsonArray entries;
    // With 25 entries the loop starts at 5; with 3, max() keeps the start at 0 instead of -17.
    for (qsizetype i = std::max<qsizetype>(0, history.size() - historyLimit); i < history.size(); ++i)
        entries.append(QJsonObject{{QLatin1String("role"), history[i].role},
                                   {QLatin1String("text"), Graphemes::left(history[i].text, entryCharacters)}});
    // "image" is part of the body even without a screenshot; its "data" is then an empty string.
    QJsonObject out{
        {QLatin1String("profile"), profile},
        {QLatin1String("turn"),
         QJsonObject{{QLatin1String("text"), question},
                     {QLatin1String("image"), QJsonObject{{QLatin1String("media_type"), QStringLiteral("image/jpeg")},
                                                          {QLatin1String("data"), QString::fromLatin1(screenshot.toBase64())}}}}},
        {QLatin1String("max_tokens"), sketch ? 8000 : 2000},
        {QLatin1String("history"), entries},
    };
    if (!profileBlock.isEmpty())
        out.insert(QLatin1String("profile_block"), Graphemes::left(profileBlock, profileBlockCharacters));
    if (deeper)
        out.insert(QLatin1String("deeper"), true);
    if (fast)
        out.insert(QLatin1String("fast"), true);
    if (!sketch && profile != QLatin1String("write"))
        out.insert(QLatin1String("web_search"), true);
    return out;
}

} // namespace vimsel
