#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The palette's colours of the application's own windows (settings, the
// update window, the pages of every area), as QML reads them
// (`WindowPalette.page` in `import Vimsel.Kit`): the light values, which
// the application keeps.
class WindowPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor page READ page CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor sunken READ sunken CONSTANT)
    Q_PROPERTY(QColor hover READ hover CONSTANT)
    Q_PROPERTY(QColor selected READ selected CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor lineStrong READ lineStrong CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor text2 READ text2 CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor dot READ dot CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)
    Q_PROPERTY(QColor accentWash READ accentWash CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor yellowFill READ yellowFill CONSTANT)
    Q_PROPERTY(QColor yellowPaper READ yellowPaper CONSTANT)
    Q_PROPERTY(QColor yellowInk READ yellowInk CONSTANT)
    Q_PROPERTY(QColor yellowInkDark READ yellowInkDark CONSTANT)
    Q_PROPERTY(QColor peachFill READ peachFill CONSTANT)
    Q_PROPERTY(QColor peachInk READ peachInk CONSTANT)

public:
    using Name = Palette::Name;
    using QObject::QObject;

    static QColor color(Name name) { return Palette::color(name, false); }

    static QColor page() { return color(Name::page); }             // window backgrounds
    static QColor card() { return color(Name::card); }             // fields, cards and groups
    static QColor sunken() { return color(Name::sunken); }         // sidebars, tracks, footers
    static QColor hover() { return color(Name::hover); }           // under the pointer, pressed
    static QColor selected() { return color(Name::selected); }     // field borders
    static QColor line() { return color(Name::line); }             // dividers and hairlines
    static QColor lineStrong() { return color(Name::lineStrong); } // control borders
    static QColor text() { return color(Name::text); }             // primary text
    static QColor text2() { return color(Name::text2); }           // row text
    static QColor muted() { return color(Name::muted); }           // secondary text
    static QColor dot() { return color(Name::dot); }               // the clear button
    static QColor accent() { return color(Name::accent); }
    static QColor accentText() { return color(Name::accentText); } // links and selected rows
    static QColor accentWash() { return color(Name::accentWash); } // the selected row's fill
    static QColor brand() { return color(Name::brand); }           // the outline accent
    static QColor onAccent() { return color(Name::onAccent); }     // text on the accent
    static QColor yellowFill() { return color(Name::yellowFill); } // the monogram
    static QColor yellowPaper() { return color(Name::yellowPaper); }
    static QColor yellowInk() { return color(Name::yellowInk); }
    static QColor yellowInkDark() { return color(Name::yellowInkDark); }
    static QColor peachFill() { return color(Name::peach); }
    static QColor peachInk() { return color(Name::peachInk); }
};

} // namespace vimsel
