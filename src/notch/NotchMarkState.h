#pragma once

#include "kit/SpringMotion.h"
#include "notch/NotchMarkMotion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// How near the pointer is to one screen's notch (amount, 0...1) and how far
// to the side (lean, -1...1), moved there by springs.
class NotchMarkState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drawn notch")
    Q_PROPERTY(double amount READ amount NOTIFY changed)
    Q_PROPERTY(double lean READ lean NOTIFY changed)

public:
    explicit NotchMarkState(QObject* parent = nullptr);

    double amount() const { return m_amount.value; }
    double lean() const { return m_lean.value; }
    double targetAmount() const { return m_amount.target; }
    bool moving() const { return m_frames.isActive(); }

    // Moves toward a raw target; small changes start nothing. With
    // `instantly` (Reduce Motion) the values jump.
    void update(const NotchMarkMotion::Target& target, bool instantly = false);
    // Advances the springs by `seconds`.
    void advance(double seconds);

Q_SIGNALS:
    void changed();

private:
    SpringMotion m_amount;
    SpringMotion m_lean;
    QTimer m_frames;
    QElapsedTimer m_clock;
};

} // namespace vimsel
