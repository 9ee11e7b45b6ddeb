#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vimsel {

// A coarse map of where a screenshot is busy: edge strengths 0...1 on a
// thumbnail grid spanning the display.
struct Backdrop {
    quint64 key = 0;
    int columns = 0;
    int rows = 0;
    QList<float> edges;
    QSizeF size;

    // From the screenshot's JPEG; none when it cannot be decoded or is tiny.
    static std::optional<Backdrop> make(const QByteArray& jpeg, quint64 key, QSizeF displaySize);
    // The mean edge strength over the cells under the rectangle.
    float busyness(const QRectF& rect) const;
};

// Where note cards go and how their text splits.
class NoteLayout {
public:
    // A free, calm spot for a card beside the target, kept inside the safe
    // area; remembered so later cards avoid it.
    QRectF place(QSizeF card, const QRectF& target, QSizeF stage, const Backdrop* backdrop);
    const QList<QRectF>& places() const { return m_places; }
    void reset() { m_places.clear(); }
    // The slant of the next card in radians: +2.5° for an even count, −2° for odd.
    double nextSlant() const;

    struct Split {
        QString headline;
        std::optional<QString> body;
    };
    // The first sentence (at least 8 characters before its stop, the next one
    // starting like a sentence) is the headline, the rest the body.
    static Split split(const QString& text);
    // 18 pt below 71 characters, else 15.
    static double headlineSize(const QString& headline);

private:
    QList<QRectF> m_places;
};

} // namespace vimsel
