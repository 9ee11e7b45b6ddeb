#include "library/exports/LessonPages.h"

#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/mark/OrbMark.h"
#include "library/api/KeyCombo.h"
#include "library/api/LessonStore.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const QColor ink(22, 22, 29);
const QColor ink2(63, 63, 73);
const QColor muted(91, 91, 102);
const QColor line(231, 231, 225);
const QColor lineStrong(217, 217, 210);
const QColor accentSoft(255, 232, 220);
const QColor accentInk(184, 58, 6);

QString cut(const QString& text, int limit)
{
    return Graphemes::left(text.trimmed(), limit);
}

QFont display(qreal size)
{
    return brandFaceFont(QStringLiteral("PlusJakartaSans-ExtraBold"), size);
}

PageTextStyle style(const QFont& font, const QColor& color, qreal lineSpacing = 0, qreal kern = 0,
                    Qt::Alignment alignment = Qt::AlignLeft)
{
    return PageTextStyle{font, color, alignment, lineSpacing, kern};
}

} // namespace

LessonPages::LessonPages(QPainter& painter, QPagedPaintDevice& device, QRectF page, const Lesson& lesson,
                         std::optional<int> total, Services services)
    : m_painter(painter), m_device(device), m_page(page), m_lesson(lesson), m_total(total),
      m_services(std::move(services))
{
}

QString LessonPages::closed(const QString& text)
{
    if (text.isEmpty() || text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!') || text.endsWith(u'…'))
        return text;
    return text + u'.';
}

QStringList LessonPages::keyCaps(const QString& keys)
{
    QStringList caps;
    for (const QString& word : KeyCombo::words(keys).mid(0, capLimit))
        caps << KeyCombo::capName(word);
    return caps;
}

bool LessonPages::draw()
{
    beginPage();
    drawTitle();
    const QList<LessonStep> steps = m_lesson.steps.mid(0, Lesson::stepLimit);
    for (int i = 0; i < steps.size(); ++i)
        drawStep(steps[i], i + 1, i);
    endPage();
    return m_pages > 0;
}

void LessonPages::fill(const QRectF& box, const QColor& color)
{
    m_painter.fillRect(box, color);
}

void LessonPages::drawMark(const QRectF& box)
{
    const OrbMark::Path mark = OrbMark::path(box);
    QPen pen(ink, mark.lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(mark.path);
    m_painter.restore();
}

void LessonPages::beginPage()
{
    if (m_pages > 0)
        m_device.newPage();
    ++m_pages;
    m_y = top;
    const qreal w = m_page.width();
    fill(m_page, Qt::white);
    if (m_pages < 2)
        return;
    PageText::draw(m_painter, cut(m_lesson.name, 100) + QStringLiteral(" · continued"),
                   style(systemFont(12, FontWeight::Regular), muted), QRectF(margin, m_y + 4, w - 144, 16));
    drawMark(QRectF(w - 76, m_y, 24, 24));
    fill(QRectF(margin, m_y + 32, w - 2 * margin, 1), line);
    m_y += 54;
}

void LessonPages::drawTitle()
{
    const qreal w = m_page.width();
    const qreal content = w - 2 * margin;
    PageText::draw(m_painter, QStringLiteral("VIMSEL GUIDE"),
                   style(systemFont(13, FontWeight::Semibold), accentInk, 0, 1.56),
                   QRectF(margin, m_y + 4, content, 18));
    const PageTextStyle brand = style(display(18), ink, 0, -0.36);
    const qreal brandWidth = std::ceil(PageText::width(QStringLiteral("Vimsel"), brand));
    PageText::draw(m_painter, QStringLiteral("Vimsel"), brand,
                   QRectF(w - margin - brandWidth, m_y + 2, brandWidth + 2, 22));
    drawMark(QRectF(w - 82 - brandWidth, m_y, 24, 24));
    m_y += 42;

    const QString title = closed(cut(m_lesson.name, 100).trimmed());
    const PageTextStyle titleStyle = style(display(30), ink, 0, -0.6);
    const qreal titleHeight = PageText::height(title, titleStyle, content);
    PageText::draw(m_painter, title, titleStyle, QRectF(margin, m_y, content, titleHeight));
    m_y += titleHeight + 6;

    const QString app = m_lesson.appName.isEmpty() ? QStringLiteral("This computer") : cut(m_lesson.appName, 100);
    const int count = int(std::min<qsizetype>(m_lesson.steps.size(), Lesson::stepLimit));
    const QString steps = count == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(count);
    const QString dot = QStringLiteral("  ·  ");
    PageText::draw(m_painter, app + dot + m_services.date + dot + steps,
                   style(systemFont(13, FontWeight::Regular), muted), QRectF(margin, m_y, content, 18));
    m_y += 22;

    const QString task = cut(m_lesson.task, Lesson::taskLimit);
    if (!task.isEmpty()) {
        const QString shown = closed(task.trimmed());
        const PageTextStyle taskStyle = style(systemFont(13, FontWeight::Regular), ink2, 2);
        const qreal taskHeight = PageText::height(shown, taskStyle, content);
        PageText::draw(m_painter, shown, taskStyle, QRectF(margin, m_y, content, taskHeight));
        m_y += taskHeight;
    }
    m_y += 18;
    fill(QRectF(margin, m_y, content, 1), line);
    m_y += 22;
}

void LessonPages::drawStep(const LessonStep& step, int number, int index)
{
    const qreal w = m_page.width();
    const qreal textWidth = w - 146;
    const QString instruction = cut(step.text, 500);
    const PageTextStyle instructionStyle = style(systemFont(15, FontWeight::Bold), ink, 2);
    const qreal lines = std::max<qreal>(PageText::height(instruction, instructionStyle, textWidth), 20);

    const QString label = step.label ? cut(*step.label, 160) : QString();
    const qreal controlHeight = label.isEmpty() ? 0 : 18;
    const QStringList caps = step.keys ? keyCaps(*step.keys) : QStringList();
    const qreal capsHeight = caps.isEmpty() ? 0 : 30;

    std::optional<QImage> picture =
        m_services.lessons ? m_services.lessons->loadPicture(m_lesson, index) : std::nullopt;
    QSizeF drawn;
    if (picture && picture->width() > 0 && picture->height() > 0) {
        const double scale = std::min(160.0 / picture->height(), 240.0 / picture->width());
        drawn = QSizeF(std::round(picture->width() * scale), std::round(picture->height() * scale));
    } else {
        picture.reset();
    }
    const qreal block =
        (picture ? drawn.height() + 8 : 0) + std::max<qreal>(lines + controlHeight + capsHeight, 28);
    if (m_y + block > m_page.height() - top - footerHeight) {
        endPage();
        beginPage();
    }

    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(accentSoft);
    m_painter.drawEllipse(QRectF(margin, m_y - 4, 28, 28));
    m_painter.restore();
    PageText::draw(m_painter, QString::number(number),
                   style(systemFont(14, FontWeight::Bold), accentInk, 0, 0, Qt::AlignHCenter),
                   QRectF(margin, m_y + 1.5, 28, 28));

    PageText::draw(m_painter, instruction, instructionStyle, QRectF(94, m_y, textWidth, lines));
    qreal below = m_y + lines;
    if (!label.isEmpty()) {
        PageText::draw(m_painter, QStringLiteral("Control: “") + label + QStringLiteral("”"),
                       style(systemFont(12, FontWeight::Regular), muted), QRectF(94, below + 2, textWidth, 16));
        below += 18;
    }
    if (!caps.isEmpty()) {
        drawKeyCaps(caps, 94, below + 3, textWidth);
        below += 30;
    }
    if (picture) {
        const QRectF frame(QPointF(94, below + 8), drawn);
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.setPen(QPen(lineStrong, 1));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), 6, 6);
        QPainterPath clip;
        clip.addRoundedRect(frame, 6, 6);
        m_painter.setClipPath(clip);
        m_painter.drawImage(frame, *picture);
        m_painter.restore();
    }
    m_y += block + 18;
}

void LessonPages::drawKeyCaps(const QStringList& caps, qreal x, qreal y, qreal width)
{
    const PageTextStyle label = style(systemFont(10, FontWeight::Semibold), ink, 0, 0, Qt::AlignHCenter);
    const qreal end = x + width;
    for (const QString& cap : caps.mid(0, capLimit)) {
        const qreal capWidth = std::clamp(std::ceil(PageText::width(cap, label)) + 14, 24.0, 72.0);
        if (x + capWidth > end)
            return;
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(lineStrong, 1));
        m_painter.setBrush(Qt::white);
        m_painter.drawRoundedRect(QRectF(x, y, capWidth, 22), 5, 5);
        m_painter.restore();
        PageText::draw(m_painter, cap, label, QRectF(x, y + 4.5, capWidth, 22));
        x += capWidth + 6;
    }
}

void LessonPages::endPage()
{
    const qreal w = m_page.width();
    const qreal h = m_page.height();
    PageText::draw(m_painter, QStringLiteral("Made with Vimsel on this computer. Replay it from Library › Lessons."),
                   style(systemFont(11, FontWeight::Regular), muted), QRectF(margin, h - 62, w - 164, 16));
    const QString number =
        m_total ? QStringLiteral("%1 of %2").arg(m_pages).arg(*m_total) : QString::number(m_pages);
    PageText::drawWithEvenDigits(m_painter, number, style(systemFont(11, FontWeight::Regular), muted),
                                 QRectF(margin, h - 62, w - 2 * margin, 16));
}

} // namespace vimsel
