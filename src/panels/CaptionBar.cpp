/*
 * Keeps the caption's text and reading position, and drives the surface that shows them. show()
 * starts a caption at zero, reveal() moves it on, and finish() reveals the rest and sets a timer
 * for the fade-out. A generation number, raised by each show(), tells a fade that ends late
 * whether its caption is still the current one.
 */
#include "panels/CaptionBar.h"

#include "kit/Graphemes.h"

#include <QPointer>

#include <algorithm>

namespace vimsel {

CaptionBar::CaptionBar(platform::Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

CaptionBar::~CaptionBar() = default;

void CaptionBar::show(const QString& text)
{
    m_hide.reset();
    ++m_generation;
    // Cut before counting, so that m_count is the limit for the text really kept.
    m_text = Graphemes::left(text, textLimit);
    m_count = int(Graphemes::count(m_text));
    setRevealed(0);
    if (!m_surface && m_makeSurface)
        m_surface = m_makeSurface();
    if (!m_surface || !m_surface->place())
        return;
    // A bar still fading out counts as visible here if its surface says so; the fade's callback
    // then restores it.
    if (!m_surface->isVisible())
        m_surface->fadeIn();
}

void CaptionBar::reveal(int count)
{
    setRevealed(count);
}

void CaptionBar::setRevealed(int count)
{
    m_revealed = std::clamp(count, 0, m_count);
    m_parts = captionParts(m_text, m_revealed);
    Q_EMIT changed();
}

void CaptionBar::finish(double afterSeconds)
{
    setRevealed(m_count);
    QPointer<CaptionBar> self(this);
    m_hide = m_clock.after(afterSeconds, [self] {
        if (self)
            self->fadeOut();
    });
}

void CaptionBar::fadeOut()
{
    m_hide.reset();
    if (!m_surface)
        return;
    const int generation = m_generation;
    QPointer<CaptionBar> self(this);
    m_surface->fadeOut([self, generation] {
        if (!self || !self->m_surface)
            return;
        if (generation == self->m_generation)
            self->m_surface->hide();
        else
            self->m_surface->restore();
    });
}

void CaptionBar::showWhole(const QString& text)
{
    show(text);
    // May exceed m_count when the text was cut; setRevealed() clamps it.
    reveal(int(Graphemes::count(text)));
    finish(readingSeconds(text));
}

CaptionBar::Parts CaptionBar::captionParts(const QString& text, int revealed)
{
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    // The boundaries include both ends of the text, hence one fewer character than boundaries.
    const int count = int(bounds.size()) - 1;
    const int n = std::clamp(revealed, 0, count);
    const qsizetype cut = bounds[n];
    const QString spoken = text.left(cut);
    const QString rest = text.mid(cut);
    if (n == 0 || n == count)
        return {spoken, QString(), rest};
    // The word around the cut runs from after the last blank of the spoken
    // part to the first blank of the rest.
    qsizetype start = spoken.size();
    // "hello world" with 8 revealed is cut after "hello wo": start goes back to 6, end takes in
    // "rld", and the parts are "hello ", "world" and "".
    while (start > 0 && !spoken.at(start - 1).isSpace())
        --start;
    qsizetype end = 0;
    while (end < rest.size() && !rest.at(end).isSpace())
        ++end;
    return {spoken.left(start), spoken.mid(start) + rest.left(end), rest.mid(end)};
}

double CaptionBar::readingSeconds(const QString& text)
{
    const qsizetype words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    // Ten words stay 4.4 s; up to five words get the 3 s minimum, and 33 or more the 12 s maximum.
    return std::min(std::max(double(words) * 0.34 + 1.0, 3.0), 12.0);
}

} // namespace vimsel
