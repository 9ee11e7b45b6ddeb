#include "screen/CursorOverlay.h"

#include "kit/overlay/OverlayPresenter.h"

namespace vimsel {

CursorOverlay::CursorOverlay()
    : m_presenter(*new OverlayPresenter(*this, OverlayPresenter::Clicks::none))
{
    m_presenter.setLevel(OverlayPresenter::Level::pointer);
}

CursorOverlay::~CursorOverlay() = default;

void CursorOverlay::place(const QRect& geometry)
{
    // A step within the same pixel moves nothing.
    if (geometry == this->geometry())
        return;
    if (geometry.size() == size())
        setPosition(geometry.topLeft());
    else
        setGeometry(geometry);
}

void CursorOverlay::setShown(bool shown)
{
    if (shown == isVisible())
        return;
    setVisible(shown);
}

} // namespace vimsel
