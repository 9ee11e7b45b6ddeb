#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vimsel {

// The one JSON object in a language model's reply that may wrap it in prose
// or code fences: the text from the first "{" through the last "}" (whole
// characters), parsed strictly. Anything else gives no value.
std::optional<QJsonObject> parseJSONObject(const QString& text);

} // namespace vimsel
