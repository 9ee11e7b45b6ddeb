#include "platform/systemshortcuts/ShortcutEntry.h"

#include "platform/KeyCodes.h"

#include <QVariantList>

#include <xkbcommon/xkbcommon.h>

namespace vimsel::platform {

std::optional<QVariantMap> shortcutEntry(const QString& keysymName, quint64 modifiers)
{
    if (keysymName.isEmpty())
        return std::nullopt;
    const QByteArray name = keysymName.toUtf8();
    xkb_keysym_t keysym = xkb_keysym_from_name(name.constData(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol)
        keysym = xkb_keysym_from_name(name.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    const std::optional<qint64> code = KeyCodes::fromKeysym(keysym);
    if (!code)
        return std::nullopt;
    const quint32 character = xkb_keysym_to_utf32(keysym);
    const QVariantList parameters{qint64(character ? character : 0xFFFF), *code, qint64(modifiers)};
    return QVariantMap{{QStringLiteral("enabled"), 1},
                       {QStringLiteral("value"), QVariantMap{{QStringLiteral("parameters"), parameters}}}};
}

} // namespace vimsel::platform
