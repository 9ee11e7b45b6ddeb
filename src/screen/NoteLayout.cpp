#include "screen/NoteLayout.h"

#include "kit/Graphemes.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vimsel {

std::optional<Backdrop> Backdrop::make(const QByteArray& jpeg, quint64 key, QSizeF displaySize)
{
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (image.isNull())
        return std::nullopt;
    const QImage thumb = image.width() >= image.height()
                             ? image.scaledToWidth(std::min(160, image.width()), Qt::SmoothTransformation)
                             : image.scaledToHeight(std::min(160, image.height()), Qt::SmoothTransformation);
    if (thumb.width() <= 2 || thumb.height() <= 2)
        return std::nullopt;
    const QImage grey = thumb.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    Backdrop backdrop;
    backdrop.key = key;
    backdrop.columns = grey.width();
    backdrop.rows = grey.height();
    backdrop.size = displaySize;
    backdrop.edges.fill(0.f, qsizetype(backdrop.columns) * backdrop.rows);
    for (int y = 1; y <= backdrop.rows - 2; ++y) {
        const uchar* row = grey.constScanLine(y);
        const uchar* next = grey.constScanLine(y + 1);
        for (int x = 1; x <= backdrop.columns - 2; ++x) {
            const int p = row[x];
            backdrop.edges[y * backdrop.columns + x] =
                float(std::abs(row[x + 1] - p) + std::abs(next[x] - p)) / 510.f;
        }
    }
    return backdrop;
}

float Backdrop::busyness(const QRectF& r) const
{
    if (columns <= 0 || rows <= 0 || size.width() <= 0 || size.height() <= 0)
        return 0;
    const auto cell = [](double v, double span, int count) {
        return std::clamp(int(std::trunc(v / span * count)), 0, count - 1);
    };
    const int c0 = cell(r.left(), size.width(), columns), c1 = cell(r.right(), size.width(), columns);
    const int r0 = cell(r.top(), size.height(), rows), r1 = cell(r.bottom(), size.height(), rows);
    if (c1 < c0 || r1 < r0)
        return 0;
    float sum = 0;
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            sum += edges[y * columns + x];
    return sum / float((c1 - c0 + 1) * (r1 - r0 + 1));
}

QRectF NoteLayout::place(QSizeF card, const QRectF& t, QSizeF stage, const Backdrop* backdrop)
{
    const double w = card.width(), h = card.height();
    const QRectF safe = QRectF(0, 0, stage.width(), stage.height()).adjusted(10, 30, -10, -30);
    const QPointF corners[] = {
        {t.right() + 46, t.center().y() - h / 2 - 24},  {t.left() - 46 - w, t.center().y() - h / 2 - 24},
        {t.center().x() - w / 2 + 30, t.bottom() + 46}, {t.center().x() - w / 2 + 30, t.top() - 46 - h},
        {t.right() + 46, t.bottom() + 27.6},            {t.right() + 46, t.top() - 27.6 - h},
        {t.left() - 46 - w, t.bottom() + 27.6},         {t.left() - 46 - w, t.top() - 27.6 - h},
        {t.right() + 138, t.center().y() - h / 2},      {t.left() - 138 - w, t.center().y() - h / 2},
    };
    const auto inside = [&](const QRectF& r) { return safe.contains(r); };
    std::optional<QRectF> choice;
    float best = 0;
    for (int i = 0; i < 10; ++i) {
        const QRectF candidate(corners[i], card);
        if (!inside(candidate))
            continue;
        const QRectF grown = candidate.adjusted(-8, -8, 8, 8);
        if (std::any_of(m_places.begin(), m_places.end(), [&](const QRectF& p) { return grown.intersects(p); }))
            continue;
        if (!backdrop) {
            choice = candidate;
            break;
        }
        const float score = float(i) * 0.012f + backdrop->busyness(candidate.adjusted(-6, -6, 6, 6));
        if (!choice || score < best) {
            choice = candidate;
            best = score;
        }
    }
    if (!choice) {
        for (const QPointF& corner : corners)
            if (inside(QRectF(corner, card))) {
                choice = QRectF(corner, card);
                break;
            }
    }
    QRectF result = choice.value_or(QRectF(corners[0], card));
    result.moveLeft(std::min(std::max(result.left(), safe.left()), safe.right() - w));
    result.moveTop(std::min(std::max(result.top(), safe.top()), safe.bottom() - h));
    m_places << result;
    return result;
}

double NoteLayout::nextSlant() const
{
    return m_places.size() % 2 == 1 ? -0.0349 : 0.0436;
}

NoteLayout::Split NoteLayout::split(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The lazy run stops at every line break a sentence cannot span.
    static const QRegularExpression sentence(QStringLiteral(
        "^[^\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]{8,}?[.?!](?=\\s+[A-Z0-9\\x{201C}\"$\\x{A3}\\x{20AC}(])"));
    const QRegularExpressionMatch match = sentence.match(trimmed);
    if (!match.hasMatch())
        return {trimmed, std::nullopt};
    const QString body = trimmed.mid(match.capturedLength()).trimmed();
    return {match.captured(), body.isEmpty() ? std::nullopt : std::optional<QString>(body)};
}

double NoteLayout::headlineSize(const QString& headline)
{
    return Graphemes::count(headline) < 71 ? 18 : 15;
}

} // namespace vimsel
