#include "boards/PageItemLook.h"

#include "boards/BoardFonts.h"
#include "kit/Graphemes.h"
#include "kit/Palette.h"
#include "kit/mark/RendersStill.h"
#include "voice/VoicePace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vimsel {

PageItemLook::PageItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                           const Board::Page& page, double width, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_environment(environment)
{
    const double s = metrics.scale;
    const int characters = int(Graphemes::count(page.text));
    const QFont font = BoardFonts::system(fontSize(characters, s), FontWeight::Medium);
    const QFontMetricsF measure(font);
    m_pitch = pitch(characters, s);
    m_extra = m_pitch - std::ceil(measure.ascent() + measure.descent() + measure.leading());
    m_ascent = measure.ascent();
    WrittenTextLook::Style style{font, Palette::light(Palette::Name::ink), std::max(m_extra, 0.0), 0.2, 38, true};
    m_text = new WrittenTextLook(motion, metrics, environment.writing, page.text, style,
                                 std::max(1.0, width - 30 * s - 8 * s), this);
    connect(m_text, &ItemLook::changed, this, &ItemLook::changed);
}

PageItemLook::~PageItemLook() = default;

QPointF PageItemLook::textAt() const
{
    return {30 * scale(), 4 * scale() + m_extra / 2};
}

double PageItemLook::implicitHeight() const
{
    return std::max(260 * scale(), textAt().y() + m_text->implicitHeight() + 12 * scale());
}

QList<double> PageItemLook::rules() const
{
    QList<double> out;
    const double first = m_ascent + 4 * scale() + m_extra / 2;
    for (double y = first + 6 * scale(); y < implicitHeight() - 2; y += m_pitch)
        out << y;
    return out;
}

void PageItemLook::paint(QPainter& painter) const
{
    const QRectF page(0, 0, width(), implicitHeight());
    QPainterPath shape;
    shape.addRoundedRect(page, 6, 6);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Qt::white);
    painter.setClipPath(shape);
    const QColor rule = Palette::light(Palette::Name::skyEdge);
    for (double y : rules())
        painter.fillRect(QRectF(0, y, width(), 1), rule);
    painter.fillRect(QRectF(10 * scale(), 0, 2, page.height()), QColor(0xE8, 0x54, 0x1A));
}

bool PageItemLook::update(const Board::Item& item)
{
    const auto* page = std::get_if<Board::Page>(&item);
    if (!page || pitch(int(Graphemes::count(page->text)), scale()) != m_pitch)
        return false;
    m_text->setText(page->text);
    return true;
}

void PageItemLook::onBegin()
{
    m_text->begin();
    if (rendersStill())
        return;
    watch();
}

void PageItemLook::watch()
{
    const VoicePace* pace = m_environment.writing.pace;
    const double now = motion()->now();
    const bool active = pace
                     && ((pace->speaking() > 0 && now - pace->lastChange() < 120)
                         || (pace->speaking() == 0 && pace->queued() >= 1 && now - pace->lastChange() < 2.5));
    setVoiced(active);
    if (m_first) {
        m_first = false;
        m_quiet = active ? 0 : watchSeconds;
        m_heard = active;
    } else if (active) {
        m_quiet = 0;
        m_heard = true;
    } else {
        m_quiet += watchSeconds;
        if ((m_heard && m_quiet >= 2) || (!m_heard && m_quiet >= 10)) {
            m_watch.reset();
            setVoiced(false);
            return;
        }
    }
    m_watch = motion()->clock().after(watchSeconds, [this] { watch(); });
}

void PageItemLook::setVoiced(bool voiced)
{
    if (voiced == m_voiced)
        return;
    m_voiced = voiced;
    m_voicedChanged = motion()->now();
    motion()->runFor(0.3);
    Q_EMIT voicedChanged();
}

double PageItemLook::captionOpacity(double) const
{
    const double to = m_voiced ? 1 : 0;
    if (!m_voicedChanged)
        return to;
    const double t = BoardMotion::eased(TimingCurve::easeOut(), 0.25, motion()->since(m_voicedChanged));
    return (1 - to) + (2 * to - 1) * t;
}

bool PageItemLook::watching() const
{
    return bool(m_watch);
}

} // namespace vimsel
