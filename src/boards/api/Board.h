#pragma once

#include "boards/api/Model3D.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vimsel {

// A board as read from the JSON the assistant writes after [BOARD:]: its
// identity, title, up to eight items and the text it came from, unchanged.
struct Board {
    // A step of a flow or a moment of a timeline.
    struct Tile {
        QString text;
        std::optional<QString> sub;
        std::optional<QString> color;  // a colour word, not cut
        bool big = false;
        bool operator==(const Tile&) const = default;
    };
    struct Bar {
        QString label;
        double value = 0;
        std::optional<QString> color;
        bool operator==(const Bar&) const = default;
    };
    struct ChartPoint {
        double x = 0;
        double y = 0;
        std::optional<QString> label;
        bool operator==(const ChartPoint&) const = default;
    };

    // The item kinds, in their fixed order.
    struct Flow {
        QList<Tile> tiles;
        bool operator==(const Flow&) const = default;
    };
    struct Bars {
        QList<Bar> rows;
        std::optional<QString> unit;
        bool operator==(const Bars&) const = default;
    };
    struct Timeline {
        QList<Tile> tiles;
        bool operator==(const Timeline&) const = default;
    };
    struct Chart {
        QString kind;
        QString x;
        QString y;
        QList<ChartPoint> points;
        std::optional<QStringList> names;  // the x names of a chart of categories
        bool operator==(const Chart&) const = default;
    };
    struct Note {
        QString text;
        std::optional<QString> color;
        bool operator==(const Note&) const = default;
    };
    struct Page {
        QString text;
        bool operator==(const Page&) const = default;
    };
    struct Photo {
        QString query;
        QString caption;
        bool operator==(const Photo&) const = default;
    };
    struct List {
        QStringList rows;
        bool checks = false;
        bool operator==(const List&) const = default;
    };
    struct Text {
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct Model {
        Model3D model;
        bool operator==(const Model&) const = default;
    };
    using Item = std::variant<Flow, Bars, Timeline, Chart, Note, Page, Photo, List, Text, Model>;

    QString id;
    QString title;
    QList<Item> items;
    QString json;

    bool operator==(const Board&) const = default;

    // Only a 3-D model: drawn floating, without paper.
    bool isModelOnly() const { return items.size() == 1 && std::holds_alternative<Model>(items.first()); }
};

} // namespace vimsel
