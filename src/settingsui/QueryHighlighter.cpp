/*
 * Colours the matches of a search query in a Qt Quick text document: a new document or query makes
 * Qt call highlightBlock block by block, and it paints what ranges finds in that block's text.
 */
#include "settingsui/QueryHighlighter.h"

#include <QTextCharFormat>

namespace vimsel {

QueryHighlighter::QueryHighlighter(QObject* parent)
    : QSyntaxHighlighter(parent)
{
}

QList<QueryHighlighter::Range> QueryHighlighter::ranges(const QString& text, const QString& query)
{
    QList<Range> found;
    // An empty query matches at every position without moving `from` on, so the loop below would
    // never end.
    if (query.isEmpty())
        return found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({at, query.size()});
        // With text "banana" and query "ana", the match at 1 moves the search on to 4, so the one
        // at 3 is left out.
        from = at + query.size();
    }
    return found;
}

void QueryHighlighter::setQuickDocument(QQuickTextDocument* document)
{
    if (document == m_quickDocument)
        return;
    m_quickDocument = document;
    setDocument(document ? document->textDocument() : nullptr);
    Q_EMIT documentChanged();
}

void QueryHighlighter::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    rehighlight();
    Q_EMIT queryChanged();
}

void QueryHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat format;
    format.setForeground(m_color);
    format.setBackground(m_background);
    for (const Range& range : ranges(text, m_query))
        setFormat(int(range.start), int(range.length), format);
}

} // namespace vimsel
