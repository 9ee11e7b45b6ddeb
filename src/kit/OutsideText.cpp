#include "kit/OutsideText.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

// The look-alike that makes a tag opener inert: SINGLE LEFT-POINTING ANGLE
// QUOTATION MARK.
constexpr char16_t inertOpener = u'\u2039';

// The "<" that opens a tag of that name, as a reader would take it: "<" or
// a look-alike (full-width, small), blanks and invisible format characters
// (zero-width spaces, joiners) anywhere before the name and between its
// letters, an optional "/" (or its full-width form), each letter in either
// case or full-width.
QRegularExpression tagOpener(const QString& name)
{
    const QString gap = QStringLiteral("[\\s\\p{Cf}]*");
    QString letters;
    for (const QChar c : name) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        letters += QStringLiteral("[") + QRegularExpression::escape(QString(lower))
            + QRegularExpression::escape(QString(upper)) + QChar(lower.unicode() + 0xFEE0)
            + QChar(upper.unicode() + 0xFEE0) + QStringLiteral("]\\p{Cf}*");
    }
    return QRegularExpression(QStringLiteral("[<\\x{FF1C}\\x{FE64}](?=") + gap + QStringLiteral("[/\\x{FF0F}]?") + gap
                                  + letters + QStringLiteral("(?![\\w-]))"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QString OutsideText::body(const QString& text)
{
    static const QRegularExpression document = tagOpener(QStringLiteral("document"));
    static const QRegularExpression job = tagOpener(QStringLiteral("job"));
    QString out = wellFormed(text);
    out.replace(document, QString(QChar(inertOpener)));
    out.replace(job, QString(QChar(inertOpener)));
    return out;
}

QString OutsideText::line(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]+"));
    QString out = body(text);
    out.replace(u'"', u'\'');
    out.replace(breaks, QStringLiteral(" "));
    return out;
}

QString OutsideText::closeOpenTags(const QString& text)
{
    QString out = text;
    for (const QString& name : {QStringLiteral("document"), QStringLiteral("job")}) {
        const QRegularExpression opening(QStringLiteral("<") + name + QStringLiteral("\\b[^>]*>"));
        qsizetype opened = 0;
        for (QRegularExpressionMatchIterator it = opening.globalMatch(out); it.hasNext(); it.next())
            ++opened;
        const qsizetype closed = out.count(QStringLiteral("</") + name + u'>');
        if (opened > closed)
            out += QStringLiteral("\n</") + name + u'>';
    }
    return out;
}

QString OutsideText::fenced(const QString& tag, const QString& text)
{
    QString inside = body(text);
    inside.replace(tagOpener(tag), QString(QChar(inertOpener)));
    return u'<' + tag + QStringLiteral(">\n") + inside + QStringLiteral("\n</") + tag + u'>';
}

QString OutsideText::withoutControls(const QString& text)
{
    const QString whole = wellFormed(text);
    QString out;
    out.reserve(whole.size());
    for (const QChar c : whole) {
        const char16_t code = c.unicode();
        const bool bidiControl = code == 0x061C || code == 0x200E || code == 0x200F
            || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
        const bool breakOrTab = (code >= 0x09 && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
        if (breakOrTab)
            out += u' ';
        else if (!bidiControl && c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

QString OutsideText::isolated(const QString& text)
{
    const QString clean = withoutControls(text);
    return clean.isEmpty() ? clean : QChar(0x2068) + clean + QChar(0x2069);
}

QString OutsideText::wellFormed(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace vimsel
