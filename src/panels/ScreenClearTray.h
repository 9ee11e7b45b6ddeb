#pragma once

#include "kit/ScreenSpace.h"
#include "panels/api/ClearTray.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QWindow;

namespace vimsel {

class NotchCardPanel;
class NotchStack;

// The Clear pill over the region the assistant marked, for as long as any
// mark, board, sketch or pen stroke shows; its Clear takes everything the
// assistant put up down. It follows our windows as they move. Main thread.
class ScreenClearTray : public QObject, public ClearTray {
    Q_OBJECT

public:
    // What it reads and clears; a missing hook counts as nothing shown.
    struct Services {
        NotchStack* stack = nullptr;
        QQmlEngine* engine = nullptr;
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        // The screen overlay: marks shown, a live guide's marks, their display (y-down).
        std::function<bool()> overlayMarks;
        std::function<bool()> overlayGuide;
        std::function<QRectF()> overlayBounds;
        std::function<void()> clearOverlay;
        std::function<void()> clearAnswerCard;
        std::function<void()> closeResultCard;
        std::function<bool()> boardsOpen;
        std::function<std::optional<QRectF>()> boardScreen;
        std::function<void()> closeBoards;
        std::function<bool()> sketchesOpen;
        std::function<std::optional<QRectF>()> sketchScreen;
        std::function<void()> closeSketches;
        std::function<void()> hideStrip;
        std::function<bool()> drawingMarks;
        std::function<std::optional<QRectF>()> drawnScreen;
        std::function<void()> clearDrawing;
        // The island as drawn, y-up; none when it is not drawn.
        std::function<std::optional<QRectF>()> island;
        // The display under the pointer, y-down.
        std::function<QRectF()> underMouse;
    };

    explicit ScreenClearTray(Services services, QObject* parent = nullptr);
    ~ScreenClearTray() override;

    bool hasMarks() const override;
    Q_INVOKABLE void clearEverything() override;
    void refresh();

    QWindow* panel() const;
    bool showing() const { return m_showing; }
    const Services& services() const { return m_services; }
    // The region the marks are on, y-down.
    QRectF markedRegion() const;
    // The pill's window frame, y-down.
    QRectF pillFrame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ask(const std::function<bool()>& hook) const { return hook && hook(); }
    void makePanel();

    Services m_services;
    bool m_showing = false;
    bool m_refreshing = false;
    std::unique_ptr<NotchCardPanel> m_panel;
};

} // namespace vimsel
