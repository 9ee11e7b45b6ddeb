#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace vimsel {

// The countdown of one notch card. The notch stack's ticker lowers
// `remaining` while the life is not held (the pointer over the cards); at
// zero its end action runs once.
class NotchLife : public QObject {
    Q_OBJECT
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(double remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY remainingChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)

public:
    NotchLife(double total, std::function<void()> onEnd, QObject* parent = nullptr)
        : NotchLife(total, std::nullopt, std::move(onEnd), parent)
    {
    }
    NotchLife(double total, std::optional<double> afterHover, std::function<void()> onEnd,
              QObject* parent = nullptr);

    double total() const { return m_total; }
    double remaining() const { return m_remaining; }
    // Whole seconds left, rounded up, as the card shows them.
    int secondsLeft() const;
    std::optional<double> afterHover() const { return m_afterHover; }
    bool held() const { return m_held; }
    bool ended() const { return m_ended; }

    void setHeld(bool held);
    // Lowers `remaining` by `seconds` unless held; ends the life at zero.
    void tick(double seconds);
    void setRemaining(double seconds);

Q_SIGNALS:
    void remainingChanged();
    void heldChanged();

private:
    void end();

    double m_total;
    double m_remaining;
    std::optional<double> m_afterHover;
    std::function<void()> m_onEnd;
    bool m_held = false;
    bool m_ended = false;
};

} // namespace vimsel
