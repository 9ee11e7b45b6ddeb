#pragma once

#include <QObject>

#include <functional>

namespace vimsel {

// A card's countdown under the notch: the stack ticks it while the card is
// shown; while held (the pointer over the cards) it does not run. At 0 its
// end action runs once.
class NotchLife : public QObject {
    Q_OBJECT
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(double remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY remainingChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
public:
    NotchLife(double total, std::function<void()> onEnd, QObject* parent = nullptr);

    double total() const { return m_total; }
    double remaining() const { return m_remaining; }
    // Whole seconds left, rounded up, never below 0.
    int secondsLeft() const;
    bool held() const { return m_held; }
    void setHeld(bool held);
    bool ended() const { return m_ended; }

    // Advances the countdown by `seconds` unless held.
    void tick(double seconds);

Q_SIGNALS:
    void remainingChanged();
    void heldChanged();

private:
    double m_total;
    double m_remaining;
    bool m_held = false;
    bool m_ended = false;
    std::function<void()> m_onEnd;
};

} // namespace vimsel
