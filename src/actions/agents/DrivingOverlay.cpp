#include "actions/agents/DrivingOverlay.h"

#include "kit/mark/ReduceMotion.h"
#include "kit/surface/NotchCardPanel.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QWindow>

namespace vimsel {

namespace {

const QUrl frameView(QStringLiteral("qrc:/qt/qml/Vimsel/Actions/qml/DrivingFrame.qml"));
const QUrl pillView(QStringLiteral("qrc:/qt/qml/Vimsel/Actions/qml/DrivingPill.qml"));

// The island panel is the visible window of ours exactly 640 by 400.
std::optional<QRect> shownIsland()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->size() == QSize(640, 400))
            return window->geometry();
    }
    return std::nullopt;
}

} // namespace

DrivingOverlay::DrivingOverlay(const Services& services, TakeOver& watch)
{
    if (!services.engine)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> frames;
    for (QScreen* screen : screens)
        frames.append(screen->geometry());
    const std::optional<qsizetype> island
        = islandScreen(frames, services.islandFrame ? services.islandFrame() : shownIsland());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRect screen = frames[i];
        auto frame = std::make_unique<NotchCardPanel>(
            *services.engine, frameView,
            QVariantMap{{QStringLiteral("watch"), QVariant::fromValue<QObject*>(&watch)},
                        {QStringLiteral("frameWidth"), screen.width()},
                        {QStringLiteral("frameHeight"), screen.height()},
                        {QStringLiteral("pulse"), !reduceMotion()}});
        frame->presenter().setClicks(OverlayPresenter::Clicks::none);
        frame->presenter().setLevel(OverlayPresenter::Level::screen);
        frame->setGeometry(screen);
        frame->show();
        frame->raise();
        m_frames.push_back(std::move(frame));
        if (island && *island == i)
            continue;
        auto pill = std::make_unique<NotchCardPanel>(
            *services.engine, pillView,
            QVariantMap{{QStringLiteral("watch"), QVariant::fromValue<QObject*>(&watch)},
                        {QStringLiteral("showsStop"), !island.has_value()}});
        pill->presenter().setLevel(OverlayPresenter::Level::screen);
        pill->setPosition(pillOrigin(screen, pill->size()));
        pill->show();
        pill->raise();
        m_pills.push_back(std::move(pill));
    }
}

DrivingOverlay::~DrivingOverlay() = default;

std::optional<qsizetype> DrivingOverlay::islandScreen(const QList<QRect>& screens, const std::optional<QRect>& island)
{
    if (!island)
        return std::nullopt;
    // Just inside its top edge (y grows downwards here).
    const QPoint topCentre(island->x() + island->width() / 2, island->y() + 1);
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(topCentre))
            return i;
    }
    return std::nullopt;
}

QPoint DrivingOverlay::pillOrigin(const QRect& screen, QSize pill)
{
    return QPoint(screen.x() + screen.width() / 2 - pill.width() / 2, screen.y() + 24 + 10);
}

} // namespace vimsel
