#include "island/MakeFlowBar.h"

#include "island/IslandPanel.h"
#include "kit/surface/NotchCardPanel.h"

#include <QCursor>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {

QList<ScreenSpace::Screen> screens()
{
    QList<ScreenSpace::Screen> list;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        list.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            list.append({screen->geometry(), screen->availableGeometry()});
    return list;
}

} // namespace

std::unique_ptr<FlowBarController> makeFlowBar(FlowBarController::Sources sources, FlowBarSetup setup)
{
    FlowBarController::Dependencies deps;
    deps.clock = &platform::Clock::system();
    const IslandViewModel::Context context = setup.context;
    QQmlEngine* engine = setup.engine;
    deps.makeWindow = [engine, context](FlowBarController& controller) -> std::unique_ptr<IslandWindow> {
        auto model = std::make_unique<IslandViewModel>(controller, platform::Clock::system(), context);
        QPointer<IslandViewModel> weakModel(model.get());
        controller.setTalkCardHeight([weakModel](const AssistantController::State& state) {
            using Kind = AssistantController::State::Kind;
            if (!weakModel)
                return state.kind == Kind::idle ? 0.0 : 42.0;
            return weakModel->talkCardHeight(state);
        });
        return std::make_unique<IslandPanel>(*engine, std::move(model));
    };
    deps.screens = &screens;
    deps.pointer = [] { return QCursor::pos(); };
    deps.virtualNotch = [context] { return context.settings ? context.settings().virtualNotch : true; };
    deps.refreshClearPill = std::move(setup.refreshClearPill);
    auto controller = std::make_unique<FlowBarController>(sources, std::move(deps));
    FlowBarController* raw = controller.get();
    const auto screensChanged = [raw] { raw->screensChanged(); };
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, raw, screensChanged);
    QObject::connect(app, &QGuiApplication::screenRemoved, raw, screensChanged);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, raw, screensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::geometryChanged, raw, screensChanged);
    return controller;
}

} // namespace vimsel
