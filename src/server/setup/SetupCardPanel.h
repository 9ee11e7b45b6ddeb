#pragma once

#include <QPoint>
#include <QSize>

namespace vimsel {

// The window that holds the set-up card: brought to the front without
// taking the focus.
class SetupCardPanel {
public:
    virtual ~SetupCardPanel() = default;
    virtual QSize size() const = 0;
    virtual void move(QPoint topLeft) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

} // namespace vimsel
