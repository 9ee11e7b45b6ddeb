#pragma once

#include "kit/SpringMotion.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vimsel {

// The home panel's outline as it grows from the notch into the card and
// back: width, height and corner radius move together on one spring, and
// the content's reveal (opacity, and scale from 94 %) with them.
class HomeMorph : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home panel")
    Q_PROPERTY(double width READ width NOTIFY moved)
    Q_PROPERTY(double height READ height NOTIFY moved)
    Q_PROPERTY(double radius READ radius NOTIFY moved)
    Q_PROPERTY(double reveal READ reveal NOTIFY moved)

public:
    struct Spring {
        double response = 0.42;
        double damping = 0.82;
    };
    static constexpr Spring opening{0.42, 0.82};
    static constexpr Spring closing{0.3, 0.92};
    static constexpr Spring refitting{0.42, 0.84};

    explicit HomeMorph(platform::Clock& clock, QObject* parent = nullptr);
    ~HomeMorph() override;

    double width() const { return lerp(m_from.width(), m_to.width()); }
    double height() const { return lerp(m_from.height(), m_to.height()); }
    double radius() const { return lerp(m_fromRadius, m_toRadius); }
    double reveal() const { return lerp(m_fromReveal, m_toReveal); }

    // Moves to the open card (`open`) or the closed notch on `spring`;
    // without one, jumps there.
    void moveTo(QSizeF size, bool open, std::optional<Spring> spring);

    // The outline inside a window `windowWidth` wide, window-local and in
    // whole pixels: hung from the top, centred, bottom corners stepped.
    QList<QRect> outline(double windowWidth) const;

Q_SIGNALS:
    void moved();

private:
    void tick();
    double lerp(double a, double b) const { return a + (b - a) * m_spring.value; }

    platform::Clock& m_clock;
    QSizeF m_from{180, 32};
    QSizeF m_to{180, 32};
    double m_fromRadius = 10;
    double m_toRadius = 10;
    double m_fromReveal = 0;
    double m_toReveal = 0;
    SpringMotion m_spring{0.42, 0.82, 1, 0, 1};
    double m_lastTick = 0;
    std::unique_ptr<platform::Clock::Timer> m_timer;
};

} // namespace vimsel
