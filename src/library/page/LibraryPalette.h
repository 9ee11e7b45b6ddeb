#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The colours of the Library page, its cards and lists
// (`LibraryPalette.surface` in `import Vimsel.Library`), from the shared
// palette's light values as the application's windows keep them.
class LibraryPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor dashGrey READ dashGrey CONSTANT)
    Q_PROPERTY(QColor boardDots READ boardDots CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor peach READ peach CONSTANT)
    Q_PROPERTY(QColor darkInk READ darkInk CONSTANT)
    Q_PROPERTY(QColor skyTint READ skyTint CONSTANT)
    Q_PROPERTY(QColor skyDots READ skyDots CONSTANT)
    Q_PROPERTY(QColor skyInk READ skyInk CONSTANT)
    Q_PROPERTY(QColor butter READ butter CONSTANT)
    Q_PROPERTY(QColor sheetPaper READ sheetPaper CONSTANT)

public:
    using Name = Palette::Name;
    using QObject::QObject;

    static QColor surface() { return Palette::light(Name::card); }
    static QColor paper() { return Palette::light(Name::sunken); }
    static QColor hairline() { return Palette::light(Name::line); }
    static QColor dashGrey() { return Palette::light(Name::lineStrong); }
    static QColor boardDots() { return Palette::light(Name::divider); }
    static QColor ink() { return Palette::light(Name::text); }
    static QColor secondary() { return Palette::light(Name::text2); }
    static QColor muted() { return Palette::light(Name::muted); }
    static QColor grey() { return Palette::light(Name::dot); }
    static QColor orange() { return Palette::light(Name::accent); }
    static QColor peach() { return Palette::light(Name::accentWash); }
    static QColor darkInk() { return Palette::light(Name::onAccent); }
    static QColor skyTint() { return Palette::light(Name::skyFill); }
    static QColor skyDots() { return Palette::light(Name::skyEdge); }
    static QColor skyInk() { return Palette::light(Name::skyInk); }
    static QColor butter() { return Palette::light(Name::yellowFill); }
    static QColor sheetPaper() { return Palette::light(Name::page); }
};

} // namespace vimsel
