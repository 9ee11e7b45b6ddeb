#pragma once

#include "kit/ScreenSpace.h"
#include "notch/api/VirtualNotch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class QQmlEngine;
class QWindow;

namespace vimsel {

namespace platform {
class PointerWatch;
}

class NotchCardPanel;
class NotchMarkState;

// The drawn notch on every screen: a black notch that grows down from the
// top edge as the pointer comes near, and the orange line under it that
// widens and leans toward the pointer. Shown while the setting is on; never
// takes the mouse.
class NotchMarks : public QObject, public VirtualNotch {
    Q_OBJECT

public:
    struct Dependencies {
        QQmlEngine* engine = nullptr;
        std::function<bool()> enabled;                 // the virtualNotch setting
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        std::function<bool()> reduceMotion;
        platform::PointerWatch* pointer = nullptr;    // none: the marks stay at rest
        // Makes the window of one screen's marks; by default an overlay card panel.
        std::function<std::unique_ptr<QWindow>(NotchMarkState& state, double notchHeight)> makeWindow;
    };

    explicit NotchMarks(Dependencies dependencies, QObject* parent = nullptr);
    ~NotchMarks() override;

    void start() override;
    void rebuild();
    // Follows a y-down pointer position.
    void track(QPoint position);

    struct Mark {
        ScreenFrames screen; // y-up
        QRectF notch;        // y-up
        std::unique_ptr<NotchMarkState> state; // outlives the window that draws it
        std::unique_ptr<QWindow> window;
    };
    const std::vector<Mark>& marks() const { return m_marks; }

Q_SIGNALS:
    // The marks were made again (screens or the setting changed).
    void rebuilt();

private:
    Dependencies m_deps;
    std::vector<Mark> m_marks;
    ScreenSpace m_space;
    bool m_started = false;
};

} // namespace vimsel
