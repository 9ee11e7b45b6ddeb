#include "boards/BoardLayout.h"

#include "kit/Graphemes.h"

#include <QHash>

#include <cmath>

namespace vimsel {

namespace {

QString optionalText(const std::optional<QString>& text)
{
    return text ? u'"' + *text + u'"' : QStringLiteral("nil");
}

QString numbers(const QList<double>& values)
{
    QStringList out;
    for (double value : values)
        out << QString::number(value, 'g', 17);
    return u'[' + out.join(u',') + u']';
}

QString tiles(const QList<Board::Tile>& list)
{
    QStringList out;
    for (const Board::Tile& tile : list)
        out << QStringLiteral("(\"%1\",%2,%3,%4)")
                   .arg(tile.text, optionalText(tile.sub), optionalText(tile.color),
                        tile.big ? QStringLiteral("true") : QStringLiteral("false"));
    return u'[' + out.join(u',') + u']';
}

QString model(const Model3D& model)
{
    QStringList parts;
    for (const Model3D::Part& part : model.parts) {
        QStringList lists;
        for (const auto* group : {&part.balls, &part.sticks, &part.points, &part.profile}) {
            QStringList inner;
            for (const QList<double>& list : *group)
                inner << numbers(list);
            lists << u'[' + inner.join(u',') + u']';
        }
        parts << QStringList{part.name, part.shape, numbers(part.size), numbers(part.position), numbers(part.rotation),
                             part.scale ? numbers(*part.scale) : QStringLiteral("nil"), part.color, part.material,
                             optionalText(part.parent), part.pivot ? numbers(*part.pivot) : QStringLiteral("nil"),
                             part.blend ? QString::number(*part.blend, 'g', 17) : QStringLiteral("nil"),
                             lists.join(u',')}
                     .join(u';');
    }
    QStringList labels;
    for (auto it = model.labels.cbegin(); it != model.labels.cend(); ++it)
        labels << it.key() + u'=' + it.value();
    QStringList moves;
    for (const Model3D::Move& move : model.moves)
        moves << QStringList{move.part, QString::number(int(move.kind)), numbers(move.amount),
                             QString::number(move.period, 'g', 17), QString::number(move.delay, 'g', 17)}
                     .join(u':');
    return QStringLiteral("parts[%1] labels[%2] moves[%3] spin %4")
        .arg(parts.join(u'|'), labels.join(u','), moves.join(u','), model.spin ? QStringLiteral("true")
                                                                                : QStringLiteral("false"));
}

} // namespace

bool BoardLayout::isSmall(const Board::Item& item)
{
    if (std::holds_alternative<Board::Note>(item) || std::holds_alternative<Board::Photo>(item))
        return true;
    if (const auto* bars = std::get_if<Board::Bars>(&item))
        return bars->rows.size() <= 6;
    if (const auto* list = std::get_if<Board::List>(&item))
        return list->rows.size() <= 6;
    return false;
}

bool BoardLayout::isFigure(const Board::Item& item)
{
    return std::holds_alternative<Board::Flow>(item) || std::holds_alternative<Board::Bars>(item)
        || std::holds_alternative<Board::Timeline>(item) || std::holds_alternative<Board::Chart>(item)
        || std::holds_alternative<Board::Photo>(item) || std::holds_alternative<Board::Model>(item);
}

BoardLayout BoardLayout::plan(const Board& board, double regularWidth, double wideWidth)
{
    BoardLayout layout;
    const qsizetype n = board.items.size();
    bool page = false;
    for (const Board::Item& item : board.items) {
        page = page || std::holds_alternative<Board::Page>(item);
        layout.figureCount += isFigure(item) ? 1 : 0;
    }
    layout.wide = page || n > 2;
    layout.width = layout.wide ? wideWidth : regularWidth;
    for (qsizetype i = 0; i < n;) {
        if (layout.wide && i + 1 < n && isSmall(board.items[i]) && isSmall(board.items[i + 1])) {
            layout.rows.append(QList<int>{int(i), int(i + 1)});
            i += 2;
        } else {
            layout.rows.append(QList<int>{int(i)});
            i += 1;
        }
    }
    return layout;
}

QList<QList<int>> BoardLayout::flowRows(const QList<Board::Tile>& tiles, double width)
{
    const qsizetype n = tiles.size();
    if (n == 0)
        return {};
    bool longFlow = false;
    for (const Board::Tile& tile : tiles)
        longFlow = longFlow || Graphemes::count(tile.text) > 22 || (tile.sub && Graphemes::count(*tile.sub) > 40);
    qsizetype columns = 3;
    if (longFlow)
        columns = width > 600 ? 3 : (n == 1 || n % 2 == 0 ? 2 : 3);
    else if (width > 600)
        columns = n == 5 ? 5 : 4;
    const qsizetype rowCount = std::max<qsizetype>((n + columns - 1) / columns, 1);
    QList<QList<int>> rows;
    int next = 0;
    for (qsizetype r = 0; r < rowCount; ++r) {
        const qsizetype size = n / rowCount + (r < n % rowCount ? 1 : 0);
        QList<int> row;
        for (qsizetype k = 0; k < size; ++k)
            row << next++;
        rows << row;
    }
    return rows;
}

QString BoardLayout::description(const Board::Item& item)
{
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Board::Flow>)
                return QStringLiteral("flow(") + tiles(value.tiles) + u')';
            else if constexpr (std::is_same_v<T, Board::Timeline>)
                return QStringLiteral("timeline(") + tiles(value.tiles) + u')';
            else if constexpr (std::is_same_v<T, Board::Bars>) {
                QStringList rows;
                for (const Board::Bar& bar : value.rows)
                    rows << QStringLiteral("(\"%1\",%2,%3)")
                                .arg(bar.label, QString::number(bar.value, 'g', 17), optionalText(bar.color));
                return QStringLiteral("bars([%1],%2)").arg(rows.join(u','), optionalText(value.unit));
            } else if constexpr (std::is_same_v<T, Board::Chart>) {
                QStringList points;
                for (const Board::ChartPoint& point : value.points)
                    points << QStringLiteral("(%1,%2,%3)")
                                  .arg(QString::number(point.x, 'g', 17), QString::number(point.y, 'g', 17),
                                       optionalText(point.label));
                return QStringLiteral("chart(\"%1\",\"%2\",\"%3\",[%4],%5)")
                    .arg(value.kind, value.x, value.y, points.join(u','),
                         value.names ? QStringLiteral("[\"") + value.names->join(QStringLiteral("\",\"")) + QStringLiteral("\"]")
                                     : QStringLiteral("nil"));
            } else if constexpr (std::is_same_v<T, Board::Note>)
                return QStringLiteral("note(\"%1\",%2)").arg(value.text, optionalText(value.color));
            else if constexpr (std::is_same_v<T, Board::Page>)
                return QStringLiteral("page(\"%1\")").arg(value.text);
            else if constexpr (std::is_same_v<T, Board::Photo>)
                return QStringLiteral("photo(\"%1\",\"%2\")").arg(value.query, value.caption);
            else if constexpr (std::is_same_v<T, Board::List>)
                return QStringLiteral("list([\"%1\"],%2)")
                    .arg(value.rows.join(QStringLiteral("\",\"")),
                         value.checks ? QStringLiteral("true") : QStringLiteral("false"));
            else if constexpr (std::is_same_v<T, Board::Text>)
                return QStringLiteral("text(\"%1\")").arg(value.text);
            else
                return QStringLiteral("model(") + model(value.model) + u')';
        },
        item);
}

QString BoardLayout::stableKey(const Board::Item& item)
{
    if (std::holds_alternative<Board::Note>(item))
        return QStringLiteral("note");
    if (std::holds_alternative<Board::Page>(item))
        return QStringLiteral("page");
    if (const auto* list = std::get_if<Board::List>(&item))
        return list->checks ? QStringLiteral("list-todo") : QStringLiteral("list-plain");
    if (std::holds_alternative<Board::Text>(item))
        return QStringLiteral("text");
    return QString::number(qHash(description(item), 0));
}

} // namespace vimsel
