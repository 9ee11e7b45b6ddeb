#pragma once

#include "talk/api/AssistantController.h"
#include "notch/HomeSources.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <memory>

class QQmlEngine;
class QWindow;

class QQuickItem;

namespace vimsel {

namespace platform {
class Clock;
class DragWatch;
class PointerWatch;
}

class CardStack;
class HomePanelController;
class LaunchChips;
class NotchCardPresenter;
class NotchDropTargets;
class NotchMarks;
class NotchRim;

// Everything under the notch, built together: the card stack with its fold
// tab and Clear all, the presenter of model cards, the drawn notch, the
// drop targets, the rim trace, the launch chip and the home panel. Their
// presenters keep them over other programs' windows and cut them to what
// they draw when no compositor blends them.
class NotchSurface : public QObject {
    Q_OBJECT

public:
    struct Inputs {
        QQmlEngine* engine = nullptr;
        platform::PointerWatch* pointer = nullptr;
        platform::DragWatch* drags = nullptr;
        std::function<bool()> virtualNotch;
        std::function<bool()> reduceMotion;
        std::function<void(const QList<QUrl>&)> filesDropped;
        std::function<void()> playPop;
        std::function<void()> playLaunch;
        // Where the rim traces are drawn: the ink stage (see NotchRim).
        std::function<std::optional<std::pair<QQuickItem*, QPointF>>(const QRectF&)> stageFor;
        // The height of the island's Talk card for a state.
        std::function<double(const AssistantController::State&)> talkCardHeight;
        // What the home panel reads and calls; its clock, the system's when empty.
        HomeSources home;
        platform::Clock* clock = nullptr;
    };

    explicit NotchSurface(Inputs inputs, QObject* parent = nullptr);
    ~NotchSurface() override;

    CardStack& stack() { return *m_stack; }
    NotchCardPresenter& presenter() { return *m_presenter; }
    NotchMarks& marks() { return *m_marks; }
    NotchDropTargets& drops() { return *m_drops; }
    NotchRim& rim() { return *m_rim; }
    LaunchChips& chips() { return *m_chips; }
    HomePanelController& home() { return *m_home; }

private:
    void makeHome();
    QWindow* makeControl(int control);

    Inputs m_in;
    std::unique_ptr<CardStack> m_stack;
    std::unique_ptr<NotchCardPresenter> m_presenter;
    std::unique_ptr<NotchMarks> m_marks;
    std::unique_ptr<NotchDropTargets> m_drops;
    std::unique_ptr<NotchRim> m_rim;
    std::unique_ptr<LaunchChips> m_chips;
    std::unique_ptr<HomePanelController> m_home;
};

} // namespace vimsel
