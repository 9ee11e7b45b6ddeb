#include "kit/ParseJSONObject.h"

#include "kit/Graphemes.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vimsel {

std::optional<QJsonObject> parseJSONObject(const QString& text)
{
    const QList<qsizetype> offsets = Graphemes::boundaries(text);
    const auto isCharacter = [&](qsizetype i, QChar c) {
        return offsets.at(i + 1) - offsets.at(i) == 1 && text.at(offsets.at(i)) == c;
    };
    const qsizetype characters = offsets.size() - 1;
    qsizetype first = 0;
    while (first < characters && !isCharacter(first, u'{'))
        ++first;
    qsizetype last = characters - 1;
    while (last > first && !isCharacter(last, u'}'))
        --last;
    if (first >= characters || last <= first)
        return std::nullopt;

    const qsizetype start = offsets.at(first);
    const QByteArray json = text.mid(start, offsets.at(last + 1) - start).toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace vimsel
