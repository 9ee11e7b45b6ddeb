#pragma once

#include "library/api/Lesson.h"
#include "library/exports/PageText.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace vimsel {

class LessonStore;

// Draws one lesson once onto a paged PDF device at 72 dots per inch, in
// points from the page's top-left corner: the title block, the steps, a
// footer on every page and a running header from the second on.
class LessonPages {
public:
    static constexpr qreal margin = 52;
    static constexpr qreal top = 48;
    static constexpr qreal footerHeight = 30;
    static constexpr int capLimit = 6;

    struct Services {
        const LessonStore* lessons = nullptr;
        // The lesson's date as the locale words day, month and year.
        QString date;
    };

    LessonPages(QPainter& painter, QPagedPaintDevice& device, QRectF page, const Lesson& lesson,
                std::optional<int> total, Services services);

    // False when no page was begun.
    bool draw();
    int pages() const { return m_pages; }

    // The caps of a written combination: at most six, "Ctrl", "Shift", "K".
    static QStringList keyCaps(const QString& keys);
    // A text that does not end in ".", "?", "!" or "…" gets a full stop.
    static QString closed(const QString& text);

private:
    void beginPage();
    void endPage();
    void drawTitle();
    void drawStep(const LessonStep& step, int number, int index);
    void drawKeyCaps(const QStringList& caps, qreal x, qreal y, qreal width);
    void drawMark(const QRectF& box);
    void fill(const QRectF& box, const QColor& color);

    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    QRectF m_page;
    const Lesson& m_lesson;
    std::optional<int> m_total;
    Services m_services;
    int m_pages = 0;
    qreal m_y = 0;
};

} // namespace vimsel
