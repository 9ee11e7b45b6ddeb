/*
 * Loads the interview window from QML on the first open() and centres and shows it on every
 * open(). The page object lives in this class and is handed to the view, so the window must never
 * outlive it. If loading fails, m_window stays null and the next open() tries again.
 */
#include "onboarding/SetupInterviewWindow.h"

#include "kit/WindowPlace.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace vimsel {

SetupInterviewWindow::SetupInterviewWindow(QQmlEngine& engine, InterviewStep::Services services,
                                           std::function<void(QQuickWindow&)> made, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_page(std::move(services))
    , m_made(std::move(made))
{
}

SetupInterviewWindow::~SetupInterviewWindow()
{
    // At once: the view reads the page, which goes with this window.
    delete m_window.data();
}

void SetupInterviewWindow::makeWindow()
{
    QQmlComponent component(&m_engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/SetupInterviewWindow.qml")));
    // The page goes in as an initial property, so bindings can read it from the moment the view is
    // created.
    QObject* made = component.isReady() ? component.createWithInitialProperties(
                                              {{QStringLiteral("page"), QVariant::fromValue(&m_page)}})
                                        : nullptr;
    m_window = qobject_cast<QQuickWindow*>(made);
    // Covers a component that isn't ready as well as a root object that is not a window. Such an
    // object is deleted here, since nothing else holds it.
    if (!m_window) {
        diagnosticLog(QStringLiteral("welcome: the interview window failed to load: ") +
                      component.errorString().simplified());
        delete made;
        return;
    }
    const QSize size(width, height);
    // Equal minimum and maximum sizes keep the window from being resized.
    m_window->setMinimumSize(size);
    m_window->setMaximumSize(size);
    m_window->resize(size);
    if (m_made)
        m_made(*m_window);
}

void SetupInterviewWindow::open()
{
    if (!m_window)
        makeWindow();
    if (!m_window)
        return;
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // On a free area of 1920 × 1080 at the origin the centre is (959, 539), which puts the top
        // left corner at (659, 193).
        const QPoint centre = screen->availableGeometry().center();
        WindowPlace::put(*m_window, centre, centre - QPoint(width / 2, height / 2));
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace vimsel
