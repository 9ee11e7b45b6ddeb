#pragma once

#include "updates/UpdateWindowModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

class QQmlEngine;

namespace vimsel {

class UpdateFlow;

// The "Software update" window: made on first show, sized to its content
// with its top edge kept, and forgotten when closed (the next show makes a
// new one). The desktop's title bar is its bar. Main thread.
class UpdateWindowController : public QObject {
    Q_OBJECT

public:
    UpdateWindowController(UpdateFlow& flow, QQmlEngine& engine, UpdateWindowModel::Services services,
                           QObject* parent = nullptr);
    ~UpdateWindowController() override;

    UpdateFlow& flow() { return m_flow; }
    UpdateWindowModel& model() { return m_model; }
    QQuickWindow* window() const { return m_window; }
    bool isVisible() const { return m_window && m_window->isVisible(); }

    // Makes the window when there is none, fits it, centres it when it was
    // not up, then brings it to the front: with `activate`, taking focus;
    // without, leaving the focus where it is.
    void show(bool activate);
    // Sizes the window to its content; the top-left corner stays.
    void fitToContent();
    // Closes the window without calling onClose.
    void close();

    // The user closed the window.
    std::function<void()> onClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    void forget();

    UpdateFlow& m_flow;
    QQmlEngine& m_engine;
    UpdateWindowModel m_model;
    QPointer<QQuickWindow> m_window;
    // Closed windows on their way out: never left to outlive the model.
    QList<QPointer<QQuickWindow>> m_closed;
};

} // namespace vimsel
