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

    static QColor page() { return Palette::light(Name::page); }             // window backgrounds
    static QColor card() { return Palette::light(Name::card); }             // fields, cards and groups
    static QColor sunken() { return Palette::light(Name::sunken); }         // sidebars, tracks, footers
    static QColor hover() { return Palette::light(Name::hover); }           // under the pointer, pressed
    static QColor selected() { return Palette::light(Name::selected); }     // field borders
    static QColor line() { return Palette::light(Name::line); }             // dividers and hairlines
    static QColor lineStrong() { return Palette::light(Name::lineStrong); } // control borders
    static QColor text() { return Palette::light(Name::text); }             // primary text
    static QColor text2() { return Palette::light(Name::text2); }           // row text
    static QColor muted() { return Palette::light(Name::muted); }           // secondary text
    static QColor dot() { return Palette::light(Name::dot); }               // the clear button
    static QColor accent() { return Palette::light(Name::accent); }
    static QColor accentText() { return Palette::light(Name::accentText); } // links and selected rows
    static QColor accentWash() { return Palette::light(Name::accentWash); } // the selected row's fill
    static QColor brand() { return Palette::light(Name::brand); }           // the outline accent
    static QColor onAccent() { return Palette::light(Name::onAccent); }     // text on the accent
    static QColor yellowFill() { return Palette::light(Name::yellowFill); } // the monogram
    static QColor yellowPaper() { return Palette::light(Name::yellowPaper); }
    static QColor yellowInk() { return Palette::light(Name::yellowInk); }
    static QColor yellowInkDark() { return Palette::light(Name::yellowInkDark); }
    static QColor peachFill() { return Palette::light(Name::peach); }
    static QColor peachInk() { return Palette::light(Name::peachInk); }
};

} // namespace vimsel
