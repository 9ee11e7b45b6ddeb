/*
 * Turns a shortcut trigger into the list of one-entry maps that make up a key line, where the
 * entry's name, "word" or "key", tells plain text from a key cap.
 */
#include "settingsui/KeyLineParts.h"

#include "dictation/KeyCaps.h"

namespace vimsel {

QVariantMap keyLineWord(const QString& text)
{
    return {{QStringLiteral("word"), text}};
}

QVariantMap keyLineKey(const QString& text)
{
    return {{QStringLiteral("key"), text}};
}

QVariantList keyLineParts(const ShortcutTrigger& trigger, const QString& lead)
{
    QVariantList parts;
    if (!lead.isEmpty())
        parts.append(keyLineWord(lead));
    const CaptionParts caption = captionParts(trigger);
    if (caption.word)
        parts.append(keyLineWord(*caption.word));
    for (const QString& cap : caption.keyCaps)
        parts.append(keyLineKey(cap));
    return parts;
}

} // namespace vimsel
