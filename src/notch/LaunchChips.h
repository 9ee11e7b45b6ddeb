#pragma once

#include "kit/ScreenSpace.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <list>
#include <memory>

class QQmlEngine;
class QWindow;

namespace vimsel {

class NotchRim;

// The chip with a new background job's title that shows beside the
// pointer, flies into the notch and fades, then lights the notch's rim.
// Every chip travels on its own; none takes clicks.
class LaunchChips : public QObject {
    Q_OBJECT

public:
    static constexpr int fadeInMs = 180;
    static constexpr int flightMs = 550;
    static constexpr int reducedFlightMs = 350;

    struct Dependencies {
        QQmlEngine* engine = nullptr;
        NotchRim* rim = nullptr;
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        std::function<QPointF()> pointer; // y-down; the cursor by default
        std::function<bool()> reduceMotion;
        std::function<void()> playLaunch;
        // Makes a chip's panel; by default an overlay card panel.
        std::function<std::unique_ptr<QWindow>(const QString& title)> makeWindow;
    };

    explicit LaunchChips(Dependencies dependencies, QObject* parent = nullptr);
    ~LaunchChips() override;

    void show(const QString& title);
    int flying() const { return int(m_chips.size()); }

private:
    Dependencies m_deps;
    std::list<std::unique_ptr<QWindow>> m_chips;
};

} // namespace vimsel
