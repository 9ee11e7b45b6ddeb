/*
 * Joins the text between matches with the replacement by hand, so the replacement never passes
 * through a substitution syntax: "a1b" with a digit pattern and "$1" gives "a$1b".
 */
#include "dictation/LiteralReplace.h"

namespace vimsel {

QString replaceLiterally(const QString& text, const QRegularExpression& pattern, const QString& literal)
{
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += literal;
        from = match.capturedEnd();
    }
    // The rest after the last match, or the whole text without one.
    result += QStringView(text).mid(from);
    return result;
}

QRegularExpression unicodePattern(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace vimsel
