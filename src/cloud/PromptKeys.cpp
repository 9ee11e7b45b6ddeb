/*
 * Reads the bundle keys from JSON text, accepting all three values or none. builtIn() passes the
 * embedded file through fromJson(), so it follows the same rules.
 */
#include "cloud/PromptKeys.h"

#include "cloud/JsonText.h"
#include "cloud/KeyPieces.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vimsel {

std::optional<PromptKeys> PromptKeys::fromJson(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Every member is checked, so one that is not text refuses the file even under a name not used
    // here.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    const std::optional<QByteArray> pub = base64Member(object, "pub");
    const std::optional<QByteArray> k1 = base64Member(object, "k1");
    const std::optional<QByteArray> k2 = base64Member(object, "k2");
    // The lengths are tested before the pieces are combined, so both halves are known to be 32
    // bytes.
    if (!pub || !k1 || !k2 || pub->size() != 32 || k1->size() != 32 || k2->size() != 32)
        return std::nullopt;
    return PromptKeys{*pub, combineKeyPieces(*k1, *k2)};
}

const std::optional<PromptKeys>& PromptKeys::builtIn()
{
    // A failed read is remembered too: later calls return the same empty result without trying
    // again.
    static const std::optional<PromptKeys> keys = []() -> std::optional<PromptKeys> {
        QFile file(QString::fromLatin1(resourcePath));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return fromJson(file.read(64 * 1024));
    }();
    return keys;
}

} // namespace vimsel
