#include "notch/NotchSurface.h"

#include "notch/CardStack.h"
#include "notch/HomePanelController.h"
#include "notch/HomePanelWindow.h"
#include "notch/HomeTexts.h"
#include "notch/LaunchChips.h"
#include "notch/NotchCardPanel.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarkState.h"
#include "notch/NotchMarks.h"
#include "notch/NotchRim.h"
#include "platform/OverlayShaping.h"
#include "platform/PointerWatch.h"

#include <QCursor>

#include <cmath>

namespace vimsel {

namespace {

const QUrl foldTabView(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/NotchFoldTab.qml"));
const QUrl clearAllView(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/NotchClearAll.qml"));

// Holds a connection for as long as it lives.
class Connection : public QObject {
public:
    explicit Connection(QMetaObject::Connection connection)
        : m_connection(connection)
    {
    }
    ~Connection() override { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

} // namespace

NotchSurface::NotchSurface(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    CardStack::Dependencies stack;
    stack.makeControl = [this](CardStack&, CardStack::Control control) { return makeControl(int(control)); };
    stack.takeMouse = [this](QWindow* panel, bool takes) { takeMouse(panel, takes); };
    stack.talkCardHeight = m_in.talkCardHeight;
    if (platform::PointerWatch* pointer = m_in.pointer) {
        stack.watchEscape = [pointer](std::function<void()> onEscape) -> std::unique_ptr<QObject> {
            return std::make_unique<Connection>(
                QObject::connect(pointer, &platform::PointerWatch::escapePressed, pointer, std::move(onEscape)));
        };
    }
    m_stack = std::make_unique<CardStack>(stack);
    if (m_in.engine)
        m_presenter = std::make_unique<NotchCardPresenter>(*m_stack, *m_in.engine);

    NotchMarks::Dependencies marks;
    marks.engine = m_in.engine;
    marks.enabled = m_in.virtualNotch;
    marks.reduceMotion = m_in.reduceMotion;
    marks.pointer = m_in.pointer;
    m_marks = std::make_unique<NotchMarks>(marks);

    NotchDropTargets::Dependencies drops;
    drops.engine = m_in.engine;
    drops.enabled = m_in.virtualNotch;
    drops.drags = m_in.drags;
    drops.pointer = m_in.pointer;
    drops.filesDropped = m_in.filesDropped;
    drops.playPop = m_in.playPop;
    m_drops = std::make_unique<NotchDropTargets>(drops);

    m_rim = std::make_unique<NotchRim>(NotchRim::Dependencies{{}, {}, m_in.reduceMotion, m_in.stageFor});
    LaunchChips::Dependencies chips;
    chips.engine = m_in.engine;
    chips.rim = m_rim.get();
    chips.reduceMotion = m_in.reduceMotion;
    chips.playLaunch = m_in.playLaunch;
    m_chips = std::make_unique<LaunchChips>(chips);

    makeHome();

    if (m_in.shaping) {
        connect(m_in.shaping, &platform::OverlayShaping::stackingChanged, this, &NotchSurface::raiseOverlays);
        connect(m_in.shaping, &platform::OverlayShaping::compositingChanged, this, &NotchSurface::cutMarks);
        connect(m_in.shaping, &platform::OverlayShaping::compositingChanged, this, &NotchSurface::cutDrops);
    }
    connect(m_drops.get(), &NotchDropTargets::takingMouseChanged, this, &NotchSurface::cutDrops);
    connect(m_drops.get(), &NotchDropTargets::rebuilt, this, &NotchSurface::cutDrops);
    connect(m_marks.get(), &NotchMarks::rebuilt, this, [this] {
        for (const auto& mark : m_marks->marks())
            connect(mark.state.get(), &NotchMarkState::changed, this, &NotchSurface::cutMarks);
        cutMarks();
    });
}

NotchSurface::~NotchSurface() = default;

void NotchSurface::makeHome()
{
    HomePanelController::Inputs home;
    home.sources = m_in.home;
    if (!home.sources.fullName)
        home.sources.fullName = [] { return HomeTexts::loginFullName(); };
    home.clock = m_in.clock ? m_in.clock : &platform::Clock::system();
    home.pointer = [] { return QPointF(QCursor::pos()); };
    home.screens = [] { return HomePanelWindow::screens(); };
    home.reduceMotion = m_in.reduceMotion;
    home.makeSurface = [this](HomePanelController& panel) -> std::unique_ptr<HomeSurface> {
        if (!m_in.engine)
            return nullptr;
        return std::make_unique<HomePanelWindow>(*m_in.engine, panel, m_in.shaping);
    };
    m_home = std::make_unique<HomePanelController>(home);
    if (platform::PointerWatch* pointer = m_in.pointer) {
        HomePanelController* panel = m_home.get();
        connect(pointer, &platform::PointerWatch::moved, panel,
                [panel](QPoint position) { panel->pointerMoved(QPointF(position)); });
        connect(pointer, &platform::PointerWatch::buttonPressed, panel,
                [panel](int) { panel->pointerPressed(QPointF(QCursor::pos())); });
        connect(pointer, &platform::PointerWatch::escapePressed, panel, &HomePanelController::escapePressed);
    }
}

QList<QRect> NotchSurface::foldTabOutline()
{
    return {QRect(0, 0, 400, 40), QRect(8, 26, 384, 20), QRect(16, 32, 368, 20)};
}

QWindow* NotchSurface::makeControl(int control)
{
    if (!m_in.engine)
        return nullptr;
    const bool tab = control == int(CardStack::Control::FoldTab);
    auto* panel = new NotchCardPanel(*m_in.engine, tab ? foldTabView : clearAllView,
                                     {{QStringLiteral("stack"), QVariant::fromValue<QObject*>(m_stack.get())}});
    if (tab)
        m_foldTab = panel;
    return panel;
}

void NotchSurface::takeMouse(QWindow* panel, bool takes)
{
    if (panel->flags().testFlag(Qt::WindowTransparentForInput) == takes)
        panel->setFlag(Qt::WindowTransparentForInput, !takes);
    // Clicks on the tab's clear corners reach what lies beneath.
    if (takes && panel == m_foldTab && m_in.shaping)
        m_in.shaping->setInputRegion(panel->winId(), foldTabOutline());
}

void NotchSurface::raiseOverlays()
{
    if (auto* home = dynamic_cast<QWindow*>(m_home->surface()); home && home->isVisible())
        home->raise();
    for (QWindow* panel : m_stack->panels()) {
        if (panel && panel->isVisible())
            panel->raise();
    }
    for (const auto& mark : m_marks->marks()) {
        if (mark.window)
            mark.window->raise();
    }
    for (const auto& drop : m_drops->panels()) {
        if (drop.window)
            drop.window->raise();
    }
}

void NotchSurface::cutDrops()
{
    if (!m_in.shaping)
        return;
    // Without a compositor a clear panel shows black: it is there only while a drag may drop.
    const bool whole = m_in.shaping->compositing() || m_drops->takingMouse();
    for (const auto& drop : m_drops->panels()) {
        if (drop.window && drop.window->handle())
            m_in.shaping->setBoundingRegion(drop.window->winId(), whole ? QList<QRect>() : QList<QRect>{QRect()});
    }
}

void NotchSurface::cutMarks()
{
    if (!m_in.shaping)
        return;
    const bool compositing = m_in.shaping->compositing();
    for (const auto& mark : m_marks->marks()) {
        if (!mark.window || !mark.window->handle())
            continue;
        if (compositing) {
            m_in.shaping->setBoundingRegion(mark.window->winId(), {});
            continue;
        }
        // Without a compositor clear pixels show black: draw only the notch and the line.
        const double width = mark.window->width();
        const double height = mark.notch.height();
        const double amount = std::clamp(mark.state->amount(), 0.0, 1.0);
        const double caretWidth = NotchMarkMotion::caretWidth(amount, width);
        const double caretX = (width - caretWidth) / 2 + NotchMarkMotion::caretShift(amount, mark.state->lean(), width);
        QList<QRect> region{QRect(int(std::floor(caretX)), int(height + 2), int(std::ceil(caretWidth)),
                                  int(std::ceil(NotchMarkMotion::caretHeight(amount))))};
        const int drawn = int(std::ceil(NotchMarkMotion::notchHeight(amount, height)));
        if (drawn > 0 && NotchMarkMotion::notchOpacity(amount) > 0.5)
            region.append(QRect(0, 0, int(width), drawn));
        m_in.shaping->setBoundingRegion(mark.window->winId(), region);
    }
}

} // namespace vimsel
