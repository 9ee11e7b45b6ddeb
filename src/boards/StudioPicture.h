#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DTextureData>

namespace vimsel {

// The studio's surroundings as a light probe: a white-to-dark gradient from
// top to bottom with a warm and a cool soft box.
class StudioPicture : public QQuick3DTextureData {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit StudioPicture(QQuick3DObject* parent = nullptr);

    static QImage draw();
};

} // namespace vimsel
