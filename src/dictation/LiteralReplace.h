#pragma once

#include <QRegularExpression>
#include <QString>

namespace vimsel {

// Every match of `pattern` in `text` replaced by `literal` as written: no
// "\1" or "$1" in it is read as a group.
QString replaceLiterally(const QString& text, const QRegularExpression& pattern, const QString& literal);

// A pattern with Unicode classes (\w, \s, \b and \d know every script).
QRegularExpression unicodePattern(const QString& pattern);

} // namespace vimsel
