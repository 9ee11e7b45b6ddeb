#pragma once

#include "panels/DraftCard.h"
#include "panels/FocusCardWindow.h"

namespace vimsel {

// The draft card's window, over the display of the request.
class DraftCardWindow final : public DraftCard::Surface {
public:
    DraftCardWindow(QQmlEngine& engine, DraftCard& card);

    void present(const QRect& frame) override;
    void dismiss() override;

private:
    FocusCardWindow m_card;
};

} // namespace vimsel
