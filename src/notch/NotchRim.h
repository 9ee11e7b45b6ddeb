#pragma once

#include "kit/ScreenSpace.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

class QQuickItem;
class QQuickWindow;

namespace vimsel {

// Traces the attention stroke round the notch of the screen under the
// pointer, on the ink stage of that screen.
class NotchRim : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        std::function<QPointF()> pointer; // y-down; the cursor by default
        std::function<bool()> reduceMotion;
        // The ink stage's item over a y-down global rectangle and that
        // stage's top-left corner; none when there is no stage. Without
        // it each trace gets a click-through overlay of its own.
        std::function<std::optional<std::pair<QQuickItem*, QPointF>>(const QRectF&)> stageFor;
    };

    explicit NotchRim(Dependencies dependencies, QObject* parent = nullptr);
    ~NotchRim() override;

    // 2 for a job's question, a screen step and the meeting countdown; 1 for
    // a job notice and the launch chip. Returns at once.
    void trace(int times);
    int running() const { return int(m_traces.size() + m_inked.size()); }

private:
    Dependencies m_deps;
    std::list<std::unique_ptr<QQuickWindow>> m_traces;
    std::list<std::unique_ptr<QQuickItem>> m_inked;
};

} // namespace vimsel
