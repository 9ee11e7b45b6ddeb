#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the helper views draw of a look, for QML.
class HelperLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {glyph, fill, edge, ink} of any helper symbol.
    Q_INVOKABLE static QVariantMap look(const QString& symbol);
    // {outer, ringDiameter, ringWidth} of an avatar whose disc is `size`.
    Q_INVOKABLE static QVariantMap avatar(double size, bool working);
};

} // namespace vimsel
