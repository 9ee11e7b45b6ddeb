#include "notch/NotchSurface.h"

#include "kit/surface/NotchCardPanel.h"
#include "notch/CardStack.h"
#include "notch/HomePanelController.h"
#include "notch/HomePanelWindow.h"
#include "notch/HomeTexts.h"
#include "notch/LaunchChips.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarks.h"
#include "notch/NotchRim.h"
#include "platform/PointerWatch.h"
#include "store/DiagnosticLog.h"

#include <QCursor>


namespace vimsel {

namespace {

const char* const owner = "notch: surface";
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
    stack.talkCardHeight = m_in.talkCardHeight;
    if (platform::PointerWatch* pointer = m_in.pointer) {
        stack.watchEscape = [pointer](std::function<void()> onEscape) -> std::unique_ptr<QObject> {
            return std::make_unique<Connection>(
                QObject::connect(pointer, &platform::PointerWatch::escapePressed, pointer, std::move(onEscape)));
        };
    }
    m_stack = std::make_unique<CardStack>(stack);
    if (hookFilled(m_in.engine, owner, "engine"))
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
        if (!hookFilled(m_in.engine, owner, "engine"))
            return nullptr;
        return std::make_unique<HomePanelWindow>(*m_in.engine, panel);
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

QWindow* NotchSurface::makeControl(int control)
{
    if (!hookFilled(m_in.engine, owner, "engine"))
        return nullptr;
    const bool tab = control == int(CardStack::Control::FoldTab);
    return new NotchCardPanel(*m_in.engine, tab ? foldTabView : clearAllView,
                              {{QStringLiteral("stack"), QVariant::fromValue<QObject*>(m_stack.get())}});
}

} // namespace vimsel
