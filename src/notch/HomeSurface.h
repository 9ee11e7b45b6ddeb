#pragma once

#include "notch/HomePanelRules.h"

#include <QRectF>

#include <optional>

namespace vimsel {

// The window of the home panel as its controller drives it; y-down global
// coordinates.
class HomeSurface {
public:
    virtual ~HomeSurface() = default;
    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // Shows it over every other window.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // While the panel stays open it holds the keyboard, so Escape reaches it.
    virtual void holdKeys(bool hold) = 0;
    // The screen it is on; none when it has none.
    virtual std::optional<HomeScreen> screen() const = 0;
    // The content's height at `width`, laid out wide or narrow, before the
    // shown content changes its layout.
    virtual double contentHeight(bool wide, double width) = 0;
};

} // namespace vimsel
