#include "updates/UpdateWindowController.h"

#include "kit/WindowPlace.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QEvent>
#include <QScreen>

#include <cmath>

namespace vimsel {

UpdateWindowController::UpdateWindowController(UpdateFlow& flow, QQmlEngine& engine,
                                               UpdateWindowModel::Services services, QObject* parent)
    : QObject(parent)
    , m_flow(flow)
    , m_engine(engine)
    , m_model(flow, std::move(services))
{
}

UpdateWindowController::~UpdateWindowController()
{
    // At once: the view reads the model, which goes with this controller.
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
    for (const QPointer<QQuickWindow>& closed : std::as_const(m_closed))
        delete closed.data();
}

void UpdateWindowController::makeWindow()
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Updates/qml/UpdateWindow.qml")));
    QObject* made = component.isReady()
                        ? component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&m_model)}})
                        : nullptr;
    m_window = qobject_cast<QQuickWindow*>(made);
    if (!m_window) {
        diagnosticLog(QStringLiteral("updates: the update window failed to load: ") + component.errorString().simplified());
        delete made;
        return;
    }
    m_window->installEventFilter(this);
    if (QQuickItem* content = m_window->contentItem()->childItems().value(0)) {
        connect(content, &QQuickItem::implicitWidthChanged, this, &UpdateWindowController::fitToContent);
        connect(content, &QQuickItem::implicitHeightChanged, this, &UpdateWindowController::fitToContent);
    }
}

void UpdateWindowController::fitToContent()
{
    if (!m_window)
        return;
    QQuickItem* content = m_window->contentItem()->childItems().value(0);
    if (!content)
        return;
    const QSize size(int(std::ceil(content->implicitWidth())), int(std::ceil(content->implicitHeight())));
    if (size.width() <= 0 || size.height() <= 0 || size == m_window->size())
        return;
    // Fixed to its content: the user neither resizes nor minimises it.
    m_window->setMinimumSize(size);
    m_window->setMaximumSize(size);
    const QPoint topLeft = m_window->position();
    m_window->resize(size);
    if (m_window->isVisible())
        m_window->setPosition(topLeft);
}

void UpdateWindowController::show(bool activate)
{
    if (!m_window)
        makeWindow();
    if (!m_window)
        return;
    fitToContent();
    if (!m_window->isVisible()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QPoint centre = screen->availableGeometry().center();
            WindowPlace::put(*m_window, centre, centre - QPoint(m_window->width() / 2, m_window->height() / 2));
        }
    }
    m_window->setProperty("_q_showWithoutActivating", !activate);
    m_window->show();
    m_window->raise();
    if (activate)
        m_window->requestActivate();
}

bool UpdateWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The user closed it with the title bar's button (or the window manager did).
    if (watched == m_window && event->type() == QEvent::Close) {
        forget();
        if (onClose)
            onClose();
    }
    return false;
}

void UpdateWindowController::forget()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    m_window->disconnect(this);
    m_window->deleteLater();
    m_closed.append(m_window);
    m_window = nullptr;
}

void UpdateWindowController::close()
{
    if (!m_window)
        return;
    QQuickWindow* window = m_window;
    forget();
    window->close();
}

} // namespace vimsel
