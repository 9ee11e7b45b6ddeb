#include "kit/OutsideText.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

// The look-alike that makes a tag opener inert: SINGLE LEFT-POINTING ANGLE
// QUOTATION MARK.
constexpr char16_t inertOpener = u'\u2039';

} // namespace

QString OutsideText::body(const QString& text)
{
    static const QRegularExpression opener(QStringLiteral("<(?=\\s*/?\\s*(?:document|job)(?![\\w-]))"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    QString out = wellFormed(text);
    out.replace(opener, QString(QChar(inertOpener)));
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
    const QRegularExpression opener(QStringLiteral("<(?=\\s*/?\\s*") + QRegularExpression::escape(tag)
                                        + QStringLiteral("(?![\\w-]))"),
                                    QRegularExpression::CaseInsensitiveOption
                                        | QRegularExpression::UseUnicodePropertiesOption);
    QString inside = body(text);
    inside.replace(opener, QString(QChar(inertOpener)));
    return u'<' + tag + QStringLiteral(">\n") + inside + QStringLiteral("\n</") + tag + u'>';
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
