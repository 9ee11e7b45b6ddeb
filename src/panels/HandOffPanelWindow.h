#pragma once

#include "kit/surface/ViewImages.h"
#include "panels/FocusCardWindow.h"
#include "panels/HandOffService.h"

namespace vimsel {

// The hand-off card's window, beside the picked region.
class HandOffPanelWindow final : public HandOffService::Surface {
public:
    HandOffPanelWindow(QQmlEngine& engine, HandOffService& service, HandOffPanelModel& model);

    void present(const QRectF& region) override;
    void dismiss() override;

private:
    // Before the card: its view asks for the picture as it loads.
    ViewImages m_picture;
    FocusCardWindow m_card;
};

} // namespace vimsel
