#include "jobpage/WritingTitle.h"

#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"
#include "platform/Clock.h"
#include "voice/WritingText.h"

#include <QPainter>

namespace vimsel {

namespace {

QFont titleFont()
{
    return brandFont(WritingTitle::points, FontWeight::Bold);
}

} // namespace

WritingTitle::WritingTitle(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_writer(std::make_unique<WritingText>(WritingText::Dependencies{&platform::Clock::system(), nullptr, {}}, speed,
                                             false))
{
    setAntialiasing(true);
    connect(m_writer.get(), &WritingText::changed, this, [this] {
        update();
        Q_EMIT shownChanged();
    });
}

WritingTitle::~WritingTitle() = default;

void WritingTitle::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    measure();
    if (m_started)
        m_writer->start(m_text, 0);
    Q_EMIT textChanged();
}

QString WritingTitle::shownText() const
{
    return m_writer->shownText();
}

void WritingTitle::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_started = true;
    m_writer->start(m_text, 0);
}

void WritingTitle::geometryChange(const QRectF& next, const QRectF& previous)
{
    QQuickPaintedItem::geometryChange(next, previous);
    if (next.width() != previous.width())
        measure();
}

void WritingTitle::measure()
{
    const double width = this->width() > 0 ? this->width() : 10000;
    setImplicitHeight(TextMeasure::wrapped(m_text, titleFont(), width).size.height());
}

void WritingTitle::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    WritingText::paint(*painter, m_writer->liveRuns(), titleFont(), m_color, m_color, width());
}

} // namespace vimsel
