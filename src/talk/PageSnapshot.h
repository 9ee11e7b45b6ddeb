#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace vimsel {

// The page snapshot the browser extension sends, as plain text for the
// browser agent's next prompt: a string as it is; an object as its title
// and address (joined by " · ") over its lines, text or snapshot; anything
// else as its JSON text. At most 20,000 characters.
QString snapshotText(const QJsonValue& snapshot);

// The first non-empty line of `text` holding "[" + tag + "]" exactly.
std::optional<QString> firstLineContainingTag(const QString& tag, const QString& text);

} // namespace vimsel
