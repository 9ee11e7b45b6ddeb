#pragma once

#include "kit/ScreenSpace.h"
#include "notch/api/NotchDrop.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QWindow;

namespace vimsel {

namespace platform {
class DragWatch;
class PointerWatch;
}

class DropTarget;

// While files are dragged anywhere, the notch of every screen takes them:
// dropped file URLs go to the assistant. The panels are always there but
// take the mouse only from the start of another program's drag until
// 0.6 s after the next button release, or until a drag over them ends.
class NotchDropTargets : public QObject, public NotchDrop {
    Q_OBJECT

public:
    static constexpr int releaseDelayMs = 600;

    struct Dependencies {
        QQmlEngine* engine = nullptr;
        std::function<bool()> enabled; // the virtualNotch setting: drawn notches take drops
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        platform::DragWatch* drags = nullptr;
        platform::PointerWatch* pointer = nullptr;
        std::function<void(const QList<QUrl>&)> filesDropped;
        std::function<void()> playPop;
        // Makes the panel of one target; by default an overlay card panel.
        std::function<std::unique_ptr<QWindow>(DropTarget& target)> makeWindow;
    };

    explicit NotchDropTargets(Dependencies dependencies, QObject* parent = nullptr);
    ~NotchDropTargets() override;

    void start() override;
    void rebuild();

    struct Panel {
        std::unique_ptr<DropTarget> target;
        std::unique_ptr<QWindow> window;
    };
    const std::vector<Panel>& panels() const { return m_panels; }
    bool takingMouse() const { return m_takingMouse; }

    // A drag began elsewhere: the panels take the mouse.
    void dragStarted();
    // A button went up: the panels ignore the mouse 0.6 s later.
    void buttonReleased();

Q_SIGNALS:
    void takingMouseChanged();
    void rebuilt();

private:
    void setTakingMouse(bool taking);

    Dependencies m_deps;
    std::vector<Panel> m_panels;
    QTimer m_release;
    bool m_takingMouse = false;
    bool m_started = false;
};

} // namespace vimsel
