#include "boards/BoardReader.h"

#include "boards/BoardNumbers.h"
#include "boards/Model3DReader.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUuid>

namespace vimsel {

namespace {

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Every word starting with a capital, the rest of it in small letters.
QString capitalized(const QString& phrase)
{
    QString out;
    out.reserve(phrase.size());
    bool start = true;
    for (const QChar c : phrase) {
        out += start ? c.toUpper() : c.toLower();
        start = !c.isLetterOrNumber();
    }
    return out;
}

// Whether the text is JSON at all, whatever its top level.
bool isJSON(const QByteArray& utf8)
{
    QJsonParseError error;
    QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        return true;
    // A bare value at the top level is JSON too: one element in brackets.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

QString boardId(const QJsonValue& id)
{
    if (id.isString())
        return id.toString();
    if (id.isBool())
        return id.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (id.isDouble())
        return QString::number(id.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower();
}

} // namespace

std::optional<Board::Tile> BoardReader::tile(const QJsonValue& value)
{
    if (value.isString())
        return Board::Tile{Graphemes::left(value.toString(), 60), std::nullopt, std::nullopt, false};
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> title = text(object, "text");
    if (!title)
        return std::nullopt;
    Board::Tile tile;
    tile.text = Graphemes::left(*title, 60);
    if (const std::optional<QString> sub = text(object, "sub"))
        tile.sub = Graphemes::left(*sub, 80);
    tile.color = text(object, "color");
    const QJsonValue big = object.value(QLatin1String("big"));
    tile.big = big.isBool() && big.toBool();
    return tile;
}

QList<Board::Tile> BoardReader::tiles(const QJsonValue& value)
{
    QList<Board::Tile> out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 10); ++i) {
        if (std::optional<Board::Tile> read = tile(array.at(i)))
            out << *read;
    }
    return out;
}

std::optional<Board::Bar> BoardReader::bar(const QJsonValue& value)
{
    Board::Bar bar;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.size() < 2 || !array.at(0).isString())
            return std::nullopt;
        const std::optional<double> number = BoardNumbers::boardNumber(array.at(1));
        if (!number)
            return std::nullopt;
        bar.label = array.at(0).toString();
        bar.value = *number;
        if (array.size() > 2 && array.at(2).isString())
            bar.color = array.at(2).toString();
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const std::optional<QString> label = text(object, "label");
        const std::optional<double> number =
            object.contains(QLatin1String("value")) ? BoardNumbers::boardNumber(object.value(QLatin1String("value")))
                                                    : std::nullopt;
        if (!label || !number)
            return std::nullopt;
        bar.label = *label;
        bar.value = *number;
        bar.color = text(object, "color");
    } else {
        return std::nullopt;
    }
    bar.label = Graphemes::left(bar.label, 60);
    return bar;
}

QString BoardReader::pageText(const QJsonValue& value)
{
    QStringList lines;
    if (value.isArray()) {
        // An element may hold several lines: each counts towards the cap.
        for (const QJsonValue& line : value.toArray()) {
            if (line.isString())
                lines << line.toString().split(u'\n');
        }
    } else if (value.isString()) {
        lines = value.toString().split(u'\n');
    }
    QStringList kept;
    for (const QString& line : lines) {
        const QString trimmed = trimmedSpaces(line);
        if (trimmed.isEmpty())
            continue;
        QString cut = Graphemes::left(trimmed, 90);
        if (cut.startsWith(QLatin1String("- ")) || cut.startsWith(QLatin1String("* ")))
            cut = QStringLiteral("\u2022  ") + cut.mid(2);
        kept << cut;
        if (kept.size() == 12)
            break;
    }
    return Graphemes::left(kept.join(u'\n').trimmed(), 700);
}

std::optional<Board::Item> BoardReader::item(const QJsonObject& object)
{
    if (object.contains(QLatin1String("flow"))) {
        QList<Board::Tile> read = tiles(object.value(QLatin1String("flow")));
        return read.isEmpty() ? std::nullopt : std::optional<Board::Item>(Board::Flow{read});
    }
    if (object.contains(QLatin1String("timeline"))) {
        QList<Board::Tile> read = tiles(object.value(QLatin1String("timeline")));
        return read.isEmpty() ? std::nullopt : std::optional<Board::Item>(Board::Timeline{read});
    }
    if (const QJsonValue bars = object.value(QLatin1String("bars")); bars.isArray()) {
        Board::Bars item;
        const QJsonArray array = bars.toArray();
        for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 12); ++i) {
            if (std::optional<Board::Bar> read = bar(array.at(i)))
                item.rows << *read;
        }
        if (item.rows.isEmpty())
            return std::nullopt;
        if (const std::optional<QString> unit = text(object, "unit"))
            item.unit = Graphemes::left(*unit, 12);
        return item;
    }
    if (const QJsonValue chart = object.value(QLatin1String("chart")); chart.isObject()) {
        const QJsonObject body = chart.toObject();
        BoardNumbers::Points points = BoardNumbers::chartPoints(body.value(QLatin1String("points")));
        if (points.points.isEmpty())
            return std::nullopt;
        Board::Chart item;
        item.kind = text(body, "kind").value_or(QStringLiteral("line"));
        item.x = Graphemes::left(text(body, "x").value_or(QString()), 40);
        item.y = Graphemes::left(text(body, "y").value_or(QString()), 40);
        item.points = points.points;
        item.names = points.names;
        return item;
    }
    if (const std::optional<QString> note = text(object, "note"))
        return Board::Note{Graphemes::left(*note, 240), text(object, "color")};
    if (object.contains(QLatin1String("page"))) {
        const QString page = pageText(object.value(QLatin1String("page")));
        return page.isEmpty() ? std::nullopt : std::optional<Board::Item>(Board::Page{page});
    }
    if (const std::optional<QString> photo = text(object, "photo")) {
        const QString caption = text(object, "caption").value_or(capitalized(*photo));
        return Board::Photo{Graphemes::left(*photo, 100), Graphemes::left(caption, 60)};
    }
    if (const QJsonValue list = object.value(QLatin1String("list")); list.isArray()) {
        Board::List item;
        for (const QJsonValue& row : list.toArray()) {
            if (!row.isString())
                continue;
            item.rows << Graphemes::left(row.toString(), 140);
            if (item.rows.size() == 12)
                break;
        }
        if (item.rows.isEmpty())
            return std::nullopt;
        const QJsonValue checks = object.value(QLatin1String("checks"));
        item.checks = checks.isBool() && checks.toBool();
        return item;
    }
    if (const std::optional<QString> words = text(object, "text"))
        return Board::Text{Graphemes::left(*words, 400)};
    if (const QJsonValue model = object.value(QLatin1String("model")); model.isObject()) {
        if (std::optional<Model3D> read = Model3DReader::parse(model.toObject()))
            return Board::Model{*read};
    }
    return std::nullopt;
}

std::variant<Board, BoardReader::Rejection> BoardReader::read(const QString& text)
{
    // Over the limit, refused unread: every UTF-16 unit is at least one UTF-8 byte.
    if (text.size() > maxBytes)
        return Rejection::noUsableItems;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > maxBytes)
        return Rejection::noUsableItems;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return isJSON(utf8) ? Rejection::noUsableItems : Rejection::notJSON;
    const QJsonObject object = document.object();
    Board board;
    board.id = boardId(object.value(QLatin1String("id")));
    board.title = Graphemes::left(object.value(QLatin1String("title")).toString(), 80);
    const QJsonValue items = object.value(QLatin1String("items"));
    if (items.isArray()) {
        const QJsonArray array = items.toArray();
        bool objects = true;
        for (const QJsonValue& element : array)
            objects = objects && element.isObject();
        for (qsizetype i = 0; objects && i < array.size() && board.items.size() < maxItems; ++i) {
            if (std::optional<Board::Item> read = item(array.at(i).toObject()))
                board.items << *read;
        }
    }
    if (board.items.isEmpty() && board.title.isEmpty())
        return Rejection::noUsableItems;
    board.json = text;
    return board;
}

std::optional<Board> BoardReader::parse(const QString& text)
{
    std::variant<Board, Rejection> result = read(text);
    if (Board* board = std::get_if<Board>(&result))
        return std::move(*board);
    return std::nullopt;
}

} // namespace vimsel
