/*
 * Gives QML the island's colours as one singleton of constant properties. The getters are static
 * and store nothing: each call goes to Palette, and named() resolves its strings through the same
 * getters. Most colours ask for the light variant whatever the desktop uses, while those built
 * with Palette::color() pass dark() along. As the properties have no notify signal, a QML binding
 * does not follow a later change of appearance.
 */
#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The island's colours from the shared palette; the key faces and edges,
// the ember and the disc ink take the desktop's appearance at start.
class IslandPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor keyFace READ keyFace CONSTANT)
    Q_PROPERTY(QColor keyEdge READ keyEdge CONSTANT)
    Q_PROPERTY(QColor softText READ softText CONSTANT)
    Q_PROPERTY(QColor dimText READ dimText CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor butter READ butter CONSTANT)
    Q_PROPERTY(QColor peach READ peach CONSTANT)
    Q_PROPERTY(QColor rust READ rust CONSTANT)
    Q_PROPERTY(QColor ember READ ember CONSTANT)
    Q_PROPERTY(QColor lessonFill READ lessonFill CONSTANT)
    Q_PROPERTY(QColor lessonInk READ lessonInk CONSTANT)
    Q_PROPERTY(QColor discInk READ discInk CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using Name = Palette::Name;
    using QObject::QObject;

    static bool dark() { return Palette::desktopDark(); }
    // Several names differ from their palette entry: orange is accent, butter is yellowFill,
    // dimText is mutedText and rust is peachInk. Changing such an entry recolours the island too.
    static QColor orange() { return Palette::light(Name::accent); }
    static QColor white() { return Palette::light(Name::white); }
    static QColor ink() { return Palette::light(Name::ink); }
    // On a dark desktop this is the dark raisedFill while ink() and white() keep their light
    // variants, so check contrast in both appearances.
    static QColor keyFace() { return Palette::color(Name::raisedFill, dark()); }
    static QColor keyEdge() { return Palette::color(Name::edge, dark()); }
    static QColor softText() { return Palette::light(Name::softText); }
    static QColor dimText() { return Palette::light(Name::mutedText); }
    static QColor cyan() { return Palette::light(Name::cyan); }
    static QColor mint() { return Palette::light(Name::mint); }
    static QColor butter() { return Palette::light(Name::yellowFill); }
    static QColor peach() { return Palette::light(Name::peach); }
    static QColor rust() { return Palette::light(Name::peachInk); }
    // Follows the appearance, unlike orange(), so the two can come from different variants at the
    // same time.
    static QColor ember() { return Palette::color(Name::accentInk, dark()); }
    static QColor lessonFill() { return Palette::light(Name::greenPaper); }
    static QColor lessonInk() { return Palette::light(Name::greenInk); }
    static QColor discInk() { return Palette::color(Name::cardFill, dark()); }
    static QString family();

    // A colour by the name the island's looks use ("mint", "butter", …);
    // the dim text colour for any other name.
    Q_INVOKABLE QColor named(const QString& name) const;
};

} // namespace vimsel
