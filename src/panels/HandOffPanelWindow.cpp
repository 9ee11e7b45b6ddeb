#include "panels/HandOffPanelWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>

namespace vimsel {

namespace {

// The card's thumbnail: the picture on the model.
class PictureProvider final : public QQuickImageProvider {
public:
    explicit PictureProvider(HandOffPanelModel& model) : QQuickImageProvider(QQuickImageProvider::Image), m_model(model) {}
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        if (size)
            *size = m_model.image().size();
        return m_model.image();
    }

private:
    HandOffPanelModel& m_model;
};

const QUrl cardView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/HandOffCardView.qml"));

} // namespace

HandOffPanelWindow::HandOffPanelWindow(QQmlEngine& engine, HandOffService& service, HandOffPanelModel& model)
    : m_card(engine, cardView,
             {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("service"), QVariant::fromValue(&service)}})
{
    if (!engine.imageProvider(QStringLiteral("handoff")))
        engine.addImageProvider(QStringLiteral("handoff"), new PictureProvider(model));
}

void HandOffPanelWindow::present(const QRectF& region)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect bounds = screen ? screen->geometry() : QRect();
    // Without a region (a Talk hand-off) the card sits in the middle.
    const QRectF beside = region.isEmpty() ? QRectF(bounds.center(), QSizeF(0, 0)).adjusted(0, -220, 0, -220) : region;
    m_card.present(HandOffPanelModel::frameFor(beside, bounds), 200);
}

void HandOffPanelWindow::dismiss()
{
    m_card.dismiss(150);
}

} // namespace vimsel
