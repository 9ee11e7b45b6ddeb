#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vimsel {

// A JSON value as plain text for a log line: a string as itself, a whole
// number as its digits, other numbers in short form, true or false; "?"
// for anything else (missing, null, arrays, objects).
QString plainJsonText(const QJsonValue& value);

// The string member `key` decoded as strict base64; none when it is missing,
// not a string or not valid base64.
std::optional<QByteArray> base64Member(const QJsonObject& object, const char* key);

} // namespace vimsel
