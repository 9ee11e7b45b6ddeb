#pragma once

#include <QJsonValue>
#include <QString>

namespace vimsel {

// A JSON value as plain text for a log line: a string as itself, a whole
// number as its digits, other numbers in short form, true or false; "?"
// for anything else (missing, null, arrays, objects).
QString plainJsonText(const QJsonValue& value);

} // namespace vimsel
