/*
 * Turns screen elements into numbered prompt lines and adds recognised text to a list of
 * accessibility elements. Merging drops text that an element already covers or that lies in a
 * crowded grid cell, sorts the rest into reading order, deals it out cell by cell up to the limit
 * and renumbers the whole list. Prompt lines print those numbers with positions in percent of a
 * display, so number() or merge() has to run before the lines are built.
 */
#include "screen/api/ScreenElement.h"

#include "kit/OutsideText.h"
#include "screen/api/ReadingOrder.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vimsel {

namespace {

// Half away from zero; an unmeasurable value prints as 0.
qint64 percent(double value)
{
    // A display without width or height leads to a division by zero, and the infinity or NaN from
    // it ends here.
    if (!std::isfinite(value))
        return 0;
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    return qint64(std::round(std::clamp(value, -1.0e15, 1.0e15)));
}

bool hasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

// Minimum edges inside, maximum edges outside.
bool holds(const QRectF& rect, const QPointF& point)
{
    // With half-open edges a point on a shared border belongs to one rectangle: for frames 0 to 10
    // and 10 to 20, x = 10 is in the second.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
           && point.y() < rect.bottom();
}

double area(const QRectF& rect)
{
    return hasArea(rect) ? rect.width() * rect.height() : 0;
}

double overlap(const QRectF& a, const QRectF& b)
{
    // Shared area divided by joined area, from 0 to 1. Two 10 by 10 squares shifted by 5 share 50
    // of 150, which gives 0.33.
    const double shared = area(a.intersected(b));
    const double joined = area(a) + area(b) - shared;
    return joined > 0 ? shared / joined : 0;
}

QString normalized(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Lower case with each run of white space made one blank, so line breaks and double blanks
    // don't hide a match.
    return text.toLower().split(space, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

bool covered(const ScreenElement& line, const QList<ScreenElement>& accessible)
{
    const QPointF centre = line.centre();
    const QString text = normalized(line.label);
    for (const ScreenElement& element : accessible) {
        // Either test is enough: a line centred inside an element counts as covered however large
        // that element is, and an overlap above 0.3 catches frames whose centres miss.
        if (holds(element.frame, centre) || overlap(element.frame, line.frame) > 0.3)
            return true;
        // The same words need only touch, as the two sources can measure one label differently.
        if (normalized(element.label) == text && element.frame.intersects(line.frame))
            return true;
    }
    return false;
}

} // namespace

const QSet<QString>& ScreenElement::interactiveRoles()
{
    static const QSet<QString> roles{
        "AXButton", "AXLink", "AXMenuItem", "AXMenuButton", "AXCheckBox", "AXRadioButton", "AXPopUpButton",
        "AXComboBox", "AXTextField", "AXTextArea", "AXSearchField", "AXSlider", "AXDisclosureTriangle", "AXTab",
        "AXSegment", "AXIncrementor", "AXColorWell", "AXDockItem", "AXCell", "AXImage", "AXHeading",
    };
    return roles;
}

bool ScreenElement::isTextEntryRole(const QString& role)
{
    return role == QLatin1String("AXTextField") || role == QLatin1String("AXTextArea")
           || role == QLatin1String("AXSearchField") || role == QLatin1String("AXComboBox");
}

bool ScreenElement::isToggleRole(const QString& role)
{
    return role == QLatin1String("AXCheckBox") || role == QLatin1String("AXRadioButton")
           || role == QLatin1String("AXSwitch");
}

QString ScreenElement::roleWord(const QString& role)
{
    static const QHash<QString, QString> words{
        {"AXButton", "button"},       {"AXLink", "link"},
        {"AXMenuItem", "menu item"},  {"AXMenuButton", "menu"},
        {"AXCheckBox", "checkbox"},   {"AXRadioButton", "tab/option"},
        {"AXPopUpButton", "dropdown"}, {"AXComboBox", "combo box"},
        {"AXTextField", "text field"}, {"AXTextArea", "text area"},
        {"AXSearchField", "search field"}, {"AXSlider", "slider"},
        {"AXDisclosureTriangle", "disclosure"}, {"AXTab", "tab"},
        {"AXSegment", "segment"},     {"AXIncrementor", "stepper"},
        {"AXColorWell", "color"},     {"AXDockItem", "dock item"},
        {"AXCell", "cell"},           {"AXImage", "image"},
        {"AXHeading", "heading"},     {"AXStaticText", "text"},
        {"window", "window"},         {"AXVisionText", "text"},
    };
    return words.value(role, QStringLiteral("item"));
}

QString ScreenElement::promptLine(const QRectF& display) const
{
    const QPointF c = centre();
    // Measured from the display's own corner: on a display starting at x = 1920 and 1920 wide, a
    // centre at x = 2400 gives 25. Centres off the display give values below 0 or above 100.
    const qint64 x = percent((c.x() - display.left()) / display.width() * 100);
    const qint64 y = percent((c.y() - display.top()) / display.height() * 100);
    QString labelPart;
    if (!label.isEmpty())
        labelPart = QStringLiteral(" \"") + OutsideText::line(label) + QLatin1Char('"');
    const QString number = QLatin1Char('#') + QString::number(id);
    if (role == QLatin1String(windowRole)) {
        const qint64 wide = percent(frame.width() / display.width() * 100);
        const qint64 tall = percent(frame.height() / display.height() * 100);
        // The arg() calls bind to the last literal alone, so a "%1" inside a label is left as it
        // is.
        return number + QStringLiteral(" window") + labelPart + QStringLiteral(" centred at %1%,%2%, %3% wide, %4% tall")
                                                                     .arg(x)
                                                                     .arg(y)
                                                                     .arg(wide)
                                                                     .arg(tall);
    }
    const QString statePart = state ? QStringLiteral(" (") + OutsideText::line(*state) + QLatin1Char(')') : QString();
    return number + QLatin1Char(' ') + roleWord(role) + labelPart + statePart
           + QStringLiteral(" at %1%,%2%").arg(x).arg(y);
}

QString ScreenElement::promptList(const QList<ScreenElement>& elements, const QRectF& display)
{
    QStringList lines;
    lines.reserve(elements.size());
    for (const ScreenElement& element : elements)
        lines.append(element.promptLine(display));
    return lines.join(QLatin1Char('\n'));
}

void ScreenElement::number(QList<ScreenElement>& elements)
{
    for (qsizetype i = 0; i < elements.size(); ++i)
        elements[i].id = i + 1;
}

std::optional<int> ScreenElement::gridCell(const QPointF& point, const QRectF& rect)
{
    if (!hasArea(rect) || !holds(rect, point))
        return std::nullopt;
    // For a 1200 by 900 rectangle at the origin, the point 700,500 gives column floor(2.33) = 2
    // and row floor(1.67) = 1, so cell 6. The clamps keep a rounded-up quotient within the grid.
    const int column = std::clamp(int(std::floor((point.x() - rect.left()) / rect.width() * 4)), 0, 3);
    const int row = std::clamp(int(std::floor((point.y() - rect.top()) / rect.height() * 3)), 0, 2);
    return column + 4 * row;
}

QSet<int> ScreenElement::denseCells(const QList<ScreenElement>& elements, const QRectF& rect)
{
    std::array<int, 12> counts{};
    // Elements centred outside the rectangle have no cell and are not counted.
    for (const ScreenElement& element : elements)
        if (const std::optional<int> cell = gridCell(element.centre(), rect))
            ++counts[size_t(*cell)];
    QSet<int> dense;
    for (int cell = 0; cell < 12; ++cell)
        if (counts[size_t(cell)] >= 6)
            dense.insert(cell);
    return dense;
}

void ScreenElement::sortRecognized(QList<ScreenElement>& lines)
{
    sortReadingOrder(
        lines, [](const ScreenElement& e) { return e.frame.top(); },
        [](const ScreenElement& e) { return e.frame.left(); },
        [](const ScreenElement& first, const ScreenElement& e) {
            const double reach = std::max(4.0, std::min(first.frame.height(), e.frame.height()) / 2);
            return std::abs(first.frame.center().y() - e.frame.center().y()) <= reach;
        });
}

QList<ScreenElement> ScreenElement::merge(const QList<ScreenElement>& current, const QList<ScreenElement>& recognized,
                                          int limit, const QRectF& rect)
{
    QList<ScreenElement> accessible;
    // Windows are left out because a window's frame would cover the text inside it and its centre
    // would count towards a dense cell.
    for (const ScreenElement& element : current)
        if (element.role != QLatin1String(windowRole) && hasArea(element.frame))
            accessible.append(element);
    const QSet<int> dense = denseCells(accessible, rect);

    QList<ScreenElement> kept;
    for (const ScreenElement& line : recognized) {
        if (!hasArea(line.frame) || !line.frame.intersects(rect))
            continue;
        const std::optional<int> cell = gridCell(line.centre(), rect);
        // A cell with many accessibility elements is taken as described well enough, so its
        // recognised lines are dropped even where nothing covers them.
        if ((cell && dense.contains(*cell)) || covered(line, accessible))
            continue;
        kept.append(line);
    }
    // Sorted before being dealt into cells, so each cell hands out its lines in reading order.
    sortRecognized(kept);

    std::array<QList<ScreenElement>, 12> cells;
    for (const ScreenElement& line : std::as_const(kept))
        if (const std::optional<int> cell = gridCell(line.centre(), rect))
            cells[size_t(*cell)].append(line);

    QList<ScreenElement> out = current;
    qsizetype chosen = 0;
    // Each round takes the next line of every cell that still has one. With limit 3, a cell of
    // three lines and a cell of one give first, first, then the second of the larger cell. A limit
    // below 1 adds nothing.
    for (qsizetype round = 0; limit >= 1 && chosen < limit; ++round) {
        bool any = false;
        for (const QList<ScreenElement>& cell : cells) {
            if (cell.size() <= round)
                continue;
            any = true;
            if (chosen < limit) {
                out.append(cell[round]);
                ++chosen;
            }
        }
        // A round that found no line means all cells are used up before the limit was reached.
        if (!any)
            break;
    }
    // Current elements get new numbers too, so ids from before the merge no longer apply.
    number(out);
    return out;
}

} // namespace vimsel
