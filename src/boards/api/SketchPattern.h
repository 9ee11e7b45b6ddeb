#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// A second colour painted over a part's surface.
struct SketchPattern {
    enum class Kind { Stripes, Bands, Spots, Rings, Checker };

    Kind kind = Kind::Stripes;
    // "#rrggbb", lower case.
    QString color;
    // 1…40: a larger value repeats the pattern more often.
    float scale = 8;
    // 0 x, 1 y, 2 z: the axis the pattern follows.
    int axis = 0;
    // 0…1: how much of the surface the pattern colour covers.
    float amount = 0.35f;

    bool operator==(const SketchPattern&) const = default;

    static QString name(Kind kind)
    {
        switch (kind) {
        case Kind::Stripes:
            return QStringLiteral("stripes");
        case Kind::Bands:
            return QStringLiteral("bands");
        case Kind::Spots:
            return QStringLiteral("spots");
        case Kind::Rings:
            return QStringLiteral("rings");
        case Kind::Checker:
            return QStringLiteral("checker");
        }
        return {};
    }

    // The kind named, in any letter case.
    static std::optional<Kind> kindNamed(const QString& text)
    {
        for (const Kind kind : {Kind::Stripes, Kind::Bands, Kind::Spots, Kind::Rings, Kind::Checker}) {
            if (text.compare(name(kind), Qt::CaseInsensitive) == 0)
                return kind;
        }
        return std::nullopt;
    }
};

} // namespace vimsel
