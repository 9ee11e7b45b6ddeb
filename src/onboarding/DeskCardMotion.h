#pragma once

#include "kit/SpringMotion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// One desk card's motion: under the pointer it turns upright, lifts and
// deepens its shadow; pressed it shrinks. Both follow springs. Pointer
// changes are ignored while pictures render still.
class DeskCardMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double tilt READ tilt WRITE setTilt NOTIFY moved)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY moved)
    Q_PROPERTY(double lift READ lift NOTIFY moved)
    Q_PROPERTY(double scale READ scale NOTIFY moved)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY moved)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY moved)
    Q_PROPERTY(double shadowDrop READ shadowDrop NOTIFY moved)

public:
    explicit DeskCardMotion(QObject* parent = nullptr);

    double tilt() const { return m_tilt; }
    void setTilt(double tilt);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    // Resting values at hover progress 0 and the hovered ones at 1.
    double rotation() const { return m_tilt * (1 - m_hover.value); }
    double lift() const { return 4 * m_hover.value; }
    double scale() const { return 1 - 0.03 * m_press.value; }
    double shadowOpacity() const { return 0.2 + 0.08 * m_hover.value; }
    double shadowRadius() const { return 12 + 6 * m_hover.value; }
    double shadowDrop() const { return 12 + 4 * m_hover.value; }

    // Moves both springs on by `seconds` (the frame timer's step).
    void advance(double seconds);
    bool atRest() const { return m_hover.atRest() && m_press.atRest(); }

Q_SIGNALS:
    void moved();
    void hoveredChanged();
    void pressedChanged();

private:
    void run();

    double m_tilt = 0;
    bool m_hovered = false;
    bool m_pressed = false;
    SpringMotion m_hover{0.38, 0.55};
    SpringMotion m_press{0.2, 0.6};
    QTimer m_frames;
    QElapsedTimer m_sinceFrame;
};

} // namespace vimsel
