#include "jobpage/PageInlineText.h"

#include "jobpage/PageValues.h"

namespace vimsel {

PageInlineText::PageInlineText(QObject* parent)
    : QObject(parent)
    , m_reader(PageValues::safeLink)
{
    connect(&m_reader, &InlineMarkdownReader::changed, this, [this] {
        m_styled = PageValues::styled(m_reader.runs());
        Q_EMIT styledChanged();
    });
}

void PageInlineText::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    m_reader.read(source);
}

} // namespace vimsel
