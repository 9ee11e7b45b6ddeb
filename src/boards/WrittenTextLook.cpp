#include "boards/WrittenTextLook.h"

#include <QPainter>

namespace vimsel {

namespace {

// The board's clock writes where no other was given.
WritingText::Dependencies withClock(WritingText::Dependencies writing, platform::Clock& clock)
{
    if (!writing.clock)
        writing.clock = &clock;
    return writing;
}

} // namespace

WrittenTextLook::WrittenTextLook(BoardMotion& motion, const BoardMetrics& metrics,
                                 const WritingText::Dependencies& writing, QString text, Style style, double width,
                                 QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_height(WritingText::paragraphHeight(m_text, m_style.font, width, m_style.lineSpacing))
    , m_writer(withClock(writing, motion.clock()), m_style.speed, m_style.followsVoice)
{
    connect(&m_writer, &WritingText::changed, this, &ItemLook::changed);
}

QList<WritingText::Run> WrittenTextLook::runs() const
{
    return m_writer.content(m_text, std::nullopt, std::nullopt);
}

void WrittenTextLook::paint(QPainter& painter) const
{
    WritingText::paint(painter, runs(), m_style.font, m_style.color, m_style.color, width(), m_style.lineSpacing);
}

void WrittenTextLook::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_height = WritingText::paragraphHeight(m_text, m_style.font, width(), m_style.lineSpacing);
    if (begun())
        m_writer.start(m_text, 0);
    Q_EMIT changed();
}

bool WrittenTextLook::update(const Board::Item& item)
{
    const auto* text = std::get_if<Board::Text>(&item);
    if (!text)
        return false;
    setText(text->text);
    return true;
}

void WrittenTextLook::onBegin()
{
    m_writer.start(m_text, m_style.delay);
}

} // namespace vimsel
