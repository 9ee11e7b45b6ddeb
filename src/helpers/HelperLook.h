#pragma once

#include "store/EnumCoding.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

namespace vimsel {

enum class HelperGlyph { magnifier, blocks, pencil, calendar, envelope, chart, document, globe, clock, star, folder, person };
enum class HelperPastel { sky, butter, mint, peach };

template <>
struct EnumCases<HelperGlyph> {
    static constexpr std::array<EnumCase<HelperGlyph>, 12> cases{{
        {HelperGlyph::magnifier, "magnifier"},
        {HelperGlyph::blocks, "blocks"},
        {HelperGlyph::pencil, "pencil"},
        {HelperGlyph::calendar, "calendar"},
        {HelperGlyph::envelope, "envelope"},
        {HelperGlyph::chart, "chart"},
        {HelperGlyph::document, "document"},
        {HelperGlyph::globe, "globe"},
        {HelperGlyph::clock, "clock"},
        {HelperGlyph::star, "star"},
        {HelperGlyph::folder, "folder"},
        {HelperGlyph::person, "person"},
    }};
};

template <>
struct EnumCases<HelperPastel> {
    static constexpr std::array<EnumCase<HelperPastel>, 4> cases{{
        {HelperPastel::sky, "sky"},
        {HelperPastel::butter, "butter"},
        {HelperPastel::mint, "mint"},
        {HelperPastel::peach, "peach"},
    }};
};

// A helper's picture: a line-drawn glyph on a pastel disc, stored in the
// helper's symbol as "look:<glyph>:<pastel>". Older symbol names map by
// keywords.
struct HelperLook {
    HelperGlyph glyph = HelperGlyph::magnifier;
    HelperPastel pastel = HelperPastel::sky;

    QString symbol() const;
    // Any symbol; unknown, malformed or empty ones give magnifier on sky.
    static HelperLook fromSymbol(const QString& symbol);

    // The pastel a glyph gets when mapped from a symbol name.
    static HelperPastel pastelOf(HelperGlyph glyph);
    static QColor fill(HelperPastel pastel);
    static QColor edge(HelperPastel pastel);
    static QColor ink(HelperPastel pastel);

    bool operator==(const HelperLook&) const = default;
};

// The avatar's frame, and the progress ring around it while a run works.
struct HelperAvatarGeometry {
    double outer = 0;
    double ringDiameter = 0;
    double ringWidth = 0;

    static HelperAvatarGeometry of(double size, bool working);
};

struct HelperRingSegment {
    // Fractions of the way round, clockwise from 12 o'clock.
    double from = 0;
    double to = 0;
    QColor color;

    bool operator==(const HelperRingSegment&) const = default;

    static constexpr int maxSegments = 12;
    static constexpr double gapFraction = 0.047747891134808214;
    // The segments of a ring for a checklist of `done` of `total` steps.
    static QList<HelperRingSegment> of(int done, int total, bool onDark);
};

} // namespace vimsel
