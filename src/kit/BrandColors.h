#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The brand's colours, the same for C++ drawing and for every QML view
// (`BrandColors.accent` in `import Vimsel.Kit`).
class BrandColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor buttonLabel READ buttonLabel CONSTANT)

public:
    using QObject::QObject;

    // sRGB (255, 106, 43): the mark's ring, filled buttons, highlights.
    static QColor accent() { return Palette::light(Palette::Name::accent); }
    // The mark and headings on light surfaces.
    static QColor ink() { return QColor::fromRgbF(0.1f, 0.1f, 0.12f); }
    // The background of the application's windows.
    static QColor paper() { return Palette::light(Palette::Name::page); }
    // The label of a filled accent button.
    static QColor buttonLabel() { return Palette::light(Palette::Name::onAccent); }
};

} // namespace vimsel
