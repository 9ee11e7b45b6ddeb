#include "notch/HomePanelWindow.h"

#include "kit/LayoutWindow.h"
#include "kit/overlay/OverlayPresenter.h"
#include "notch/HomePanelController.h"
#include "notch/HomeView.h"
#include "notch/QuickSettingsModel.h"
#include "notch/api/NotchGeometry.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <cmath>
#include <initializer_list>

namespace vimsel {

namespace {
const QString qmlFolder = QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/");

HomeScreen homeScreen(const QScreen& screen)
{
    return {QRectF(screen.geometry()), QRectF(screen.availableGeometry()), notchRect(screen), false};
}
} // namespace

HomePanelWindow::HomePanelWindow(QQmlEngine& engine, HomePanelController& panel)
    : m_panel(panel)
    , m_view(new HomeView(panel, std::nullopt))
    , m_measureWindow(std::make_unique<LayoutWindow>())
    , m_narrowMeasure(new HomeView(panel, false))
    , m_wideMeasure(new HomeView(panel, true))
    , m_quick(new QuickSettingsModel(panel))
{
    new OverlayPresenter(*this, OverlayPresenter::Clicks::drawn);
    resize(480, 200);
    m_root = make(engine, QStringLiteral("HomePanelRoot.qml"),
                  {{QStringLiteral("view"), QVariant::fromValue(m_view)},
                   {QStringLiteral("state"), QVariant::fromValue(&panel.state())},
                   {QStringLiteral("morph"), QVariant::fromValue(&panel.morph())},
                   {QStringLiteral("quick"), QVariant::fromValue(m_quick)}},
                  contentItem());
    auto measure = [&](HomeView* view) {
        return make(engine, QStringLiteral("HomePanelContent.qml"),
                    {{QStringLiteral("view"), QVariant::fromValue(view)},
                     {QStringLiteral("state"), QVariant::fromValue(&panel.state())},
                     {QStringLiteral("quick"), QVariant::fromValue(m_quick)},
                     {QStringLiteral("contentWidth"), 480.0}},
                    m_measureWindow->contentItem());
    };
    m_narrow = measure(m_narrowMeasure);
    m_wide = measure(m_wideMeasure);
    for (QObject* model : std::initializer_list<QObject*>{m_narrowMeasure, m_wideMeasure})
        model->setParent(m_measureWindow->contentItem());
    for (QObject* model : std::initializer_list<QObject*>{m_view, m_quick})
        model->setParent(contentItem());
    if (m_root)
        m_root->setSize(size());
    qGuiApp->installEventFilter(this);
}

HomePanelWindow::~HomePanelWindow()
{
    qGuiApp->removeEventFilter(this);
    // The copies read the quick settings model, which the shown content owns.
    m_measureWindow.reset();
}

QQuickItem* HomePanelWindow::make(QQmlEngine& engine, const QString& file, const QVariantMap& properties,
                                  QQuickItem* into)
{
    QQmlComponent component(&engine, QUrl(qmlFolder + file));
    QObject* made = nullptr;
    if (component.isReady()) {
        made = component.beginCreate(engine.rootContext());
        if (made) {
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                made->setProperty(it.key().toUtf8().constData(), it.value());
            component.completeCreate();
        }
    }
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        m_error += component.errorString();
        diagnosticLog(QStringLiteral("notch: the home panel failed to load: ") + component.errorString().simplified());
        delete made;
        return nullptr;
    }
    item->setParentItem(into);
    item->setParent(into);
    return item;
}

void HomePanelWindow::setFrame(const QRectF& frame)
{
    setGeometry(frame.toAlignedRect());
    if (m_root)
        m_root->setSize(size());
}

void HomePanelWindow::orderFront()
{
    show();
    raise();
}

void HomePanelWindow::orderOut()
{
    holdKeys(false);
    hide();
}

void HomePanelWindow::holdKeys(bool hold)
{
    if (hold == m_holdingKeys)
        return;
    m_holdingKeys = hold;
    m_grabPending = !setKeyboardGrabEnabled(hold) && hold;
}

void HomePanelWindow::exposeEvent(QExposeEvent* event)
{
    QQuickWindow::exposeEvent(event);
    if (m_grabPending && isExposed())
        m_grabPending = !setKeyboardGrabEnabled(true);
}

std::optional<HomeScreen> HomePanelWindow::screen() const
{
    if (!isVisible() || !QQuickWindow::screen())
        return std::nullopt;
    return homeScreen(*QQuickWindow::screen());
}

QList<HomeScreen> HomePanelWindow::screens()
{
    QList<HomeScreen> out;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        out.append(homeScreen(*primary));
    for (QScreen* each : QGuiApplication::screens()) {
        if (each != QGuiApplication::primaryScreen())
            out.append(homeScreen(*each));
    }
    return out;
}

double HomePanelWindow::contentHeight(bool wide, double width)
{
    QQuickItem* item = wide ? m_wide : m_narrow;
    HomeView* view = wide ? m_wideMeasure : m_narrowMeasure;
    if (!item)
        return 0;
    item->setProperty("contentWidth", width);
    // The copy reads the newest jobs and results before it is measured.
    view->refresh();
    // Lays out what asked for it since the last measure, as a frame would.
    m_measureWindow->layOut();
    return item->implicitHeight();
}

void HomePanelWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_panel.escapePressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_panel.returnPressed();
        event->accept();
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

bool HomePanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
        m_panel.pressedInOwnWindow(watched == this);
    return QQuickWindow::eventFilter(watched, event);
}

} // namespace vimsel
