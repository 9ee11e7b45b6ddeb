/*
 * Rewrites the whole text document from the current properties whenever one of them changes. Most
 * setters store the value, render and then emit `changed`; the Markdown instead goes to the
 * reader, whose own signal brings about the render. Until the component is complete and a document
 * is present, rendering does nothing, so properties may be set in any order.
 */
#include "meetingsui/InlineText.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vimsel {

InlineText::InlineText(QObject* parent)
    : QObject(parent)
    , m_reader(liveLink)
{
    connect(&m_reader, &InlineMarkdownReader::changed, this, &InlineText::render);
}

std::optional<QUrl> InlineText::liveLink(const QString& address)
{
    // Surrounding spaces are taken off first, since strict parsing would not mend them.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

template <typename T>
void InlineText::set(T& field, const T& value)
{
    // An equal value neither rewrites the document nor signals, which keeps bindings from going
    // round in circles.
    if (field == value)
        return;
    field = value;
    render();
    Q_EMIT changed();
}

void InlineText::setDocument(QQuickTextDocument* document)
{
    // Null is accepted: rendering then stops early. A document that is replaced keeps the text
    // last written to it.
    if (m_document == document)
        return;
    m_document = document;
    render();
    Q_EMIT changed();
}

void InlineText::setMarkdown(const QString& markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    m_reader.read(markdown); // renders
    Q_EMIT changed();
}

void InlineText::setLead(const QString& lead) { set(m_lead, lead); }
void InlineText::setLeadColor(const QColor& color) { set(m_leadColor, color); }
void InlineText::setColor(const QColor& color) { set(m_color, color); }
void InlineText::setLinkColor(const QColor& color) { set(m_linkColor, color); }
void InlineText::setLineSpacing(qreal spacing) { set(m_lineSpacing, spacing); }

void InlineText::componentComplete()
{
    m_ready = true;
    render();
}

void InlineText::render()
{
    // m_document is a QPointer and turns null when the document is destroyed, so a late signal
    // from the reader ends here.
    if (!m_ready || !m_document || !m_document->textDocument())
        return;
    QTextDocument* document = m_document->textDocument();
    document->clear();
    QTextCursor cursor(document);
    QTextBlockFormat block;
    if (m_lineSpacing > 0)
        block.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    // Set while the document is one empty block. The runs inserted below stay in that block and
    // share its line spacing.
    cursor.setBlockFormat(block);
    QTextCharFormat base;
    base.setForeground(m_color);
    if (!m_lead.isEmpty()) {
        QTextCharFormat lead = base;
        lead.setFontWeight(QFont::DemiBold);
        // A colour that was never set is invalid and falls back to the text colour, as for links
        // below.
        lead.setForeground(m_leadColor.isValid() ? m_leadColor : m_color);
        cursor.insertText(m_lead, lead);
        cursor.insertText(QStringLiteral(" "), base);
    }
    // Only the families are taken from this font; its size is not applied to code.
    const QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const InlineMarkdown::Run& run : m_reader.runs()) {
        QTextCharFormat format = base;
        if (run.strong)
            format.setFontWeight(QFont::DemiBold);
        format.setFontItalic(run.emphasis);
        format.setFontStrikeOut(run.struck);
        if (run.code)
            format.setFontFamilies(code.families());
        if (!run.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(run.link);
            format.setFontUnderline(true);
            format.setForeground(m_linkColor.isValid() ? m_linkColor : m_color);
        }
        // Line breaks in a note stay breaks within the one paragraph.
        QString text = run.text;
        // insertText starts a new block at "\n", whereas a line separator only breaks the line.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(text, format);
    }
}

} // namespace vimsel
