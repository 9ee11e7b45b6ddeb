#include "panels/DraftCardWindow.h"

namespace vimsel {

DraftCardWindow::DraftCardWindow(QQmlEngine& engine, DraftCard& card)
    : m_card(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/DraftCardView.qml")),
             {{QStringLiteral("draft"), QVariant::fromValue(&card)}})
{
}

void DraftCardWindow::present(const QRect& frame)
{
    m_card.present(frame, 200);
}

void DraftCardWindow::dismiss()
{
    m_card.dismiss(150);
}

} // namespace vimsel
