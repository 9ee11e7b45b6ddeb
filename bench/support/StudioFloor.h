#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariantMap>

namespace vimsel::bench {

// A bare View3D's floor drawn in the studio the app's 3-D views stand in (its
// environment, anti-aliasing, light probe, lights and shadow floor), so that
// a ratio against it counts our own work rather than the look. Goes inside
// the View3D whose id is `view`; the view declares `studioFraming`'s
// properties and gets their values from `framingOf`.
inline QByteArray studioLight()
{
    return QByteArrayLiteral(R"(
    camera: studio.camera
    environment: studio.environment
    Studio {
        id: studio
        radius: view.radius
        floorY: view.floorY
        clipFar: view.clipFar
        occlusionRadius: view.occlusionRadius
        cameraPosition: view.cameraPosition
        cameraRotation: view.cameraRotation
    }
)");
}

inline constexpr const char* studioFraming = R"(
    property real radius: 1
    property real floorY: 0
    property real clipFar: 100
    property real occlusionRadius: 0.15
    property vector3d cameraPosition
    property quaternion cameraRotation
)";

// The framing of a scene or staged sketch, as initial properties.
inline QVariantMap framingOf(const QObject& framed)
{
    QVariantMap framing;
    for (const char* name : {"radius", "floorY", "clipFar", "occlusionRadius", "cameraPosition", "cameraRotation"})
        framing.insert(QLatin1String(name), framed.property(name));
    return framing;
}

// Both bare floors: `plain` (the bench's own light and camera) or the studio.
inline QByteArray bareScene(const char* scene, const char* plain, bool studio)
{
    return QByteArray(scene)
        .replace("%FRAMING%", studioFraming)
        .replace("%LIGHT%", studio ? studioLight() : QByteArray(plain));
}

} // namespace vimsel::bench
