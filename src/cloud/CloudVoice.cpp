#include "cloud/CloudVoice.h"

#include "kit/Graphemes.h"

#include <QJsonArray>

namespace vimsel {

std::optional<CloudVoice> CloudVoice::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!id.isString() || id.toString().isEmpty() || Graphemes::count(id.toString()) > 40)
        return std::nullopt;
    if (!name.isString() || name.toString().isEmpty())
        return std::nullopt;

    QString description;
    const QJsonValue given = object.value(QLatin1String("description"));
    if (given.isString() && !given.toString().isEmpty()) {
        description = given.toString();
    } else {
        const QJsonObject labels = object.value(QLatin1String("labels")).toObject();
        QStringList parts;
        for (const char* key : {"accent", "gender", "age"}) {
            const QJsonValue label = labels.value(QLatin1String(key));
            if (label.isString() && !label.toString().isEmpty())
                parts.append(capitalized(label.toString()));
        }
        description = parts.join(QStringLiteral(" \u00B7 "));
    }

    std::optional<QUrl> preview;
    const QJsonValue link = object.value(QLatin1String("preview_url"));
    if (link.isString()) {
        // The scheme must be exactly "https", letter case included.
        const QString text = link.toString();
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && text.startsWith(QLatin1String("https:")))
            preview = url;
    }

    return CloudVoice{id.toString(), Graphemes::left(name.toString(), 40),
                      Graphemes::left(description, 90), preview};
}

QString CloudVoice::capitalized(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            wordStart = false;
            if (c.isHighSurrogate() && i + 1 < out.size()) {
                const QString upper = QString(out.mid(i, 2)).toUpper();
                out.replace(i, 2, upper);
                i += upper.size() - 1;
            } else {
                const QString upper = QString(c).toUpper();
                out.replace(i, 1, upper);
                i += upper.size() - 1;
            }
        }
    }
    return out;
}

CloudVoiceList CloudVoiceList::fromReply(const QJsonObject& reply)
{
    CloudVoiceList list;
    const QJsonValue defaultID = reply.value(QLatin1String("default_id"));
    if (defaultID.isString())
        list.defaultID = Graphemes::left(defaultID.toString(), 40);

    const QJsonValue voices = reply.value(QLatin1String("voices"));
    QJsonArray entries;
    if (voices.isArray()) {
        entries = voices.toArray();
        for (const QJsonValue& entry : entries) {
            if (!entry.isObject()) {
                entries = {};
                break;
            }
        }
    }
    // Only the first eight entries are looked at, even when some are dropped.
    for (qsizetype i = 0; i < entries.size() && i < maxVoices; ++i) {
        if (std::optional<CloudVoice> voice = CloudVoice::fromJson(entries.at(i).toObject()))
            list.voices.append(std::move(*voice));
    }

    for (qsizetype i = 1; i < list.voices.size(); ++i) {
        if (list.voices.at(i).id == list.defaultID) {
            list.voices.move(i, 0);
            break;
        }
    }
    return list;
}

} // namespace vimsel
