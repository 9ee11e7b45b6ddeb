#pragma once

#include "kit/BrandColors.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The colours of the application's own windows (the update window, and the
// welcome and settings pages as they come), in the light appearance the
// application keeps (`WindowPalette.paper` in `import Vimsel.Kit`).
class WindowPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor bar READ bar CONSTANT)
    Q_PROPERTY(QColor raised READ raised CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor inkBody READ inkBody CONSTANT)
    Q_PROPERTY(QColor inkSoft READ inkSoft CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)

public:
    using QObject::QObject;

    static QColor paper() { return BrandColors::paper(); }    // window backgrounds
    static QColor bar() { return QColor(244, 244, 239); }    // window bars
    static QColor raised() { return QColor(255, 255, 255); } // cards and group boxes
    static QColor line() { return QColor(231, 231, 225); }   // hairlines, borders, tracks
    static QColor ink() { return QColor(22, 22, 29); }       // headings and labels
    static QColor inkBody() { return QColor(63, 63, 73); }   // body text
    static QColor inkSoft() { return QColor(91, 91, 102); }  // secondary text
    static QColor accent() { return BrandColors::accent(); }  // the signature orange
    static QColor accentText() { return QColor(184, 58, 6); } // links and orange text
};

} // namespace vimsel
