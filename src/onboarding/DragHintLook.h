#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The ghost of an icon dragged toward a list in another window: where it
// stands and how clear it is, at rest and at the end of its slide
// (`DragHintLook` in `import Vimsel.Onboarding`).
class DragHintLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double travel = 110;
    static constexpr double sideShift = 40;

    using QObject::QObject;

    // Still pictures are being rendered: nothing moves.
    Q_INVOKABLE static bool still();
    Q_INVOKABLE static double opacity(bool moving) { return moving ? 0 : 0.35; }
    // Across, from the hint's centre: the slide ends `travel` toward the
    // list, where a still hint stays.
    Q_INVOKABLE static double offsetX(bool moving, bool towardLeft, bool still)
    {
        return moving || still ? (towardLeft ? -travel : travel) : 0;
    }
    Q_INVOKABLE static double offsetY(bool moving) { return moving ? -6 : 0; }
    // The whole hint stands toward the side where the real icon sits.
    Q_INVOKABLE static double shift(bool towardLeft) { return towardLeft ? sideShift : -sideShift; }
};

} // namespace vimsel
