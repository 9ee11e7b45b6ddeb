#include "updates/MinisignKey.h"

#include <QStringList>

namespace vimsel {

std::optional<MinisignKey> MinisignKey::parse(const QString& text)
{
    QString line;
    for (const QString& candidate : text.split(QLatin1Char('\n'))) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("untrusted comment:"))) {
            line = trimmed;
            break;
        }
    }
    const auto result = QByteArray::fromBase64Encoding(line.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& decoded = result.decoded;
    if (!result || decoded.size() != 2 + idBytes + keyBytes || !decoded.startsWith("Ed"))
        return std::nullopt;
    return MinisignKey{decoded.mid(2, idBytes), decoded.mid(2 + idBytes)};
}

} // namespace vimsel
