#include "talk/TalkLineSplitter.h"

#include "kit/TextTrim.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

// Case-sensitive: only capital tag names with a colon are moved here.
const QRegularExpression& trailingTag()
{
    static const QRegularExpression pattern(QStringLiteral("\\s*\\[(?:SOURCE|NEXT|ACTION):[^\\[\\]]*\\]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& markTag()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s*\\[(?:POINT|CIRCLE|BOX|ARROW|NOTE|UNDERLINE|CHECK|CROSS|STRIKE|SPOTLIGHT|CONNECT):"
                       "[^\\[\\]]*\\]"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

QStringList TalkLineSplitter::feed(const QString& piece)
{
    m_buffer += piece;
    QStringList out;
    qsizetype end = m_buffer.indexOf(QLatin1Char('\n'));
    while (end >= 0) {
        out += separateTags(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        end = m_buffer.indexOf(QLatin1Char('\n'));
    }
    return out;
}

QStringList TalkLineSplitter::finish()
{
    QStringList out;
    if (!trimmedSpaces(m_buffer).isEmpty())
        out = separateTags(m_buffer);
    m_buffer.clear();
    return out;
}

QStringList TalkLineSplitter::separateTags(const QString& input)
{
    if (!input.contains(QLatin1Char('[')))
        return {input};
    for (const char* whole : {"[BOARD", "[SKETCH", "[EVENT", "[ROUTINE", "[STICKY"})
        if (input.startsWith(QLatin1String(whole)))
            return {input};

    QString line = input;
    QStringList extra;
    QList<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = trailingTag().globalMatch(line); it.hasNext();)
        matches.append(it.next());
    if (!(matches.size() == 1 && matches.front().capturedStart() == 0)) {
        for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
            if (match->capturedStart() == 0)
                continue;
            extra.prepend(trimmedSpaces(match->captured()));
            line.remove(match->capturedStart(), match->capturedLength());
        }
    }

    if (!trimmedSpaces(line).startsWith(QLatin1Char('['))) {
        const QRegularExpressionMatch mark = markTag().match(line);
        if (mark.hasMatch()) {
            line.replace(mark.capturedStart(), mark.capturedLength(), QStringLiteral(" "));
            line = trimmedSpaces(mark.captured()) + QLatin1Char(' ')
                   + trimmedSpaces(line.replace(QStringLiteral("  "), QStringLiteral(" ")));
        }
    }

    QStringList out;
    for (const QString& entry : QStringList{line} + extra)
        if (!trimmedSpaces(entry).isEmpty())
            out.append(entry);
    return out;
}

} // namespace vimsel
