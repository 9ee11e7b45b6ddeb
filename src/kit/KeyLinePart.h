#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vimsel {

// One part of a line that names keys: a word in running text, or the
// label of one key cap. The key line of the settings kit draws them.
struct KeyLinePart {
    enum class Kind { word, key };
    Kind kind = Kind::word;
    QString text;

    static KeyLinePart word(QString text) { return {Kind::word, std::move(text)}; }
    static KeyLinePart key(QString text) { return {Kind::key, std::move(text)}; }
    bool operator==(const KeyLinePart&) const = default;

    // {"word": text} or {"key": text}, as the key line reads them.
    static QVariantList toVariant(const QList<KeyLinePart>& parts)
    {
        QVariantList out;
        for (const KeyLinePart& part : parts)
            out << QVariantMap{{part.kind == Kind::key ? QStringLiteral("key") : QStringLiteral("word"), part.text}};
        return out;
    }
};

} // namespace vimsel
