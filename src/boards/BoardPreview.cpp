#include "boards/BoardPreview.h"

#include "boards/BoardModel.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "kit/OffscreenQuickWindow.h"
#include "kit/mark/RendersStill.h"
#include "platform/Clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace vimsel {

namespace {

// Sets the flag for as long as it lives, then puts the old value back.
class StillDrawing {
public:
    StillDrawing() : m_was(rendersStill()) { setRendersStill(true); }
    ~StillDrawing() { setRendersStill(m_was); }
    StillDrawing(const StillDrawing&) = delete;
    StillDrawing& operator=(const StillDrawing&) = delete;

private:
    bool m_was;
};

} // namespace

std::optional<QImage> BoardPreview::preview(QQmlEngine& engine, const QString& json, const QRectF& screen)
{
    std::optional<Board> board = BoardReader::parse(json);
    if (!board)
        return std::nullopt;
    const StillDrawing still;
    BoardModel model(std::move(*board), BoardMetrics::forScreen(screen, 1));
    // Drawn once offscreen: no panel to reshape, move or close.
    BoardViewModel::Panel offscreenPanel;
    offscreenPanel.reshaped = [] {};
    BoardViewModel view(model, {}, platform::Clock::system(), offscreenPanel);
    view.startReveal();
    const QSize size(int(std::ceil(view.panelWidth())), int(std::ceil(view.panelHeight())));

    OffscreenQuickWindow offscreen(size, pixelRatio);
    if (!offscreen.ready())
        return std::nullopt;

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&view)}})));
    if (!root)
        return std::nullopt;
    offscreen.setContent(std::move(root));
    QImage picture = offscreen.render();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace vimsel
