#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vimsel {

// A 3-D model as the assistant writes it inside a board: plain parts with
// names, colours, materials, labels and simple motions, every value already
// checked and clamped. It never holds an empty list of parts.
struct Model3D {
    struct Part {
        QString name;
        QString shape;            // lower-cased shape word
        QList<double> size;       // 1 to 3 non-negative sizes
        QList<double> position;   // 0 to 3 coordinates
        QList<double> rotation;   // 0 to 3 angles in degrees
        std::optional<QList<double>> scale;
        QString color;
        QString material;         // lower-cased, possibly empty
        std::optional<QString> parent;
        std::optional<QList<double>> pivot;
        QList<QList<double>> balls;    // centre x, y, z and radius
        QList<QList<double>> sticks;   // from, to, radius, optional end radius
        std::optional<double> blend;
        QList<QList<double>> points;   // tube path
        QList<QList<double>> profile;  // lathe outline: radius, height

        bool operator==(const Part&) const = default;
    };

    struct Move {
        enum class Kind { swing, bob, turn };
        QString part;
        Kind kind = Kind::swing;
        QList<double> amount;  // exactly x, y, z
        double period = 1.5;
        double delay = 0;

        bool operator==(const Move&) const = default;
    };

    QList<Part> parts;
    QMap<QString, QString> labels;  // part name to label text, at most 10
    QList<Move> moves;
    bool spin = true;

    bool operator==(const Model3D&) const = default;
};

} // namespace vimsel
