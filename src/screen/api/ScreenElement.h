#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace vimsel {

// One numbered thing on screen as the Talk model sees it: an accessibility
// element, a window, or a line of recognised text. Frames are global
// points (one per pixel), top-left origin. Numbers are 1-based positions in
// one turn's list.
struct ScreenElement {
    qint64 id = 0;
    // "AXButton", …; "window" for a window, "AXVisionText" for recognised text.
    QString role;
    QString label;
    QRectF frame;
    // "on", "off", "selected" or "focused".
    std::optional<QString> state;
    // The owning process of a window entry.
    std::optional<qint32> ownerPID;

    bool operator==(const ScreenElement&) const = default;

    static constexpr const char* windowRole = "window";
    static constexpr const char* visionTextRole = "AXVisionText";
    // The identifier of our own windows that are real content (a job page),
    // as opposed to overlays, cards and panels: the QWindow property
    // "vimsel.realWindow" set to true.
    static constexpr const char* realWindowIdentifier = "vimsel.realWindow";

    // The 21 roles that count as controls.
    static const QSet<QString>& interactiveRoles();
    static bool isTextRole(const QString& role) { return role == QLatin1String("AXStaticText"); }
    static bool isTextEntryRole(const QString& role);
    static bool isToggleRole(const QString& role);
    // The word a prompt line shows for a role; "item" for any other.
    static QString roleWord(const QString& role);

    QPointF centre() const { return frame.center(); }

    // "#4 button \"Save\" (focused) at 88%,6%" measured against `display`;
    // windows give their centre and size instead.
    QString promptLine(const QRectF& display) const;
    // The lines in list order, joined by line feeds.
    static QString promptList(const QList<ScreenElement>& elements, const QRectF& display);

    // Sets every id to the element's 1-based position.
    static void number(QList<ScreenElement>& elements);

    // Grid of 4 columns by 3 rows over a rectangle: cell = column + 4 × row.
    // None for a point outside the rectangle or a rectangle without area.
    static std::optional<int> gridCell(const QPointF& point, const QRectF& rect);
    // The cells holding 6 or more of the elements' centres.
    static QSet<int> denseCells(const QList<ScreenElement>& elements, const QRectF& rect);

    // The current elements followed by at most `limit` recognised lines that
    // no accessibility element already covers, spread round robin over the
    // grid; all renumbered from 1.
    static QList<ScreenElement> merge(const QList<ScreenElement>& current, const QList<ScreenElement>& recognized,
                                      int limit, const QRectF& rect);
    // Recognised lines in reading order: one row while their vertical centres
    // lie close to the row's first line, left to right within a row.
    static void sortRecognized(QList<ScreenElement>& lines);
};

} // namespace vimsel
