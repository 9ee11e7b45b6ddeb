/*
 * Places the hand-off card on the screen that holds the pointer. It works out the screen bounds
 * and an anchor rectangle, then leaves the final position to the model's frameFor.
 */
#include "panels/HandOffPanelWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl cardView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/HandOffCardView.qml"));

} // namespace

// The lambda holds the model by reference and reads its image when called, so the model must
// outlive m_picture.
HandOffPanelWindow::HandOffPanelWindow(QQmlEngine& engine, HandOffService& service, HandOffPanelModel& model)
    : m_picture(engine, QStringLiteral("handoff"), [&model] { return model.image(); })
    , m_card(engine, cardView,
             {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("service"), QVariant::fromValue(&service)}})
{
}

void HandOffPanelWindow::present(const QRectF& region)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect bounds = screen ? screen->geometry() : QRect();
    // Without a region (a Talk hand-off) the card sits in the middle.
    const QRectF beside = region.isEmpty() ? QRectF(bounds.center(), QSizeF(0, 0)).adjusted(0, -220, 0, -220) : region;
    // An empty region becomes a zero-size anchor 220 above the centre: on a 1920x1080 screen at
    // the origin, (959, 539) moves to (959, 319).
    m_card.present(HandOffPanelModel::frameFor(beside, bounds), 200);
}

void HandOffPanelWindow::dismiss()
{
    m_card.dismiss(150);
}

} // namespace vimsel
