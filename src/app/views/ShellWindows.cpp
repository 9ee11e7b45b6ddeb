/*
 * Builds the settings, welcome and file-transcription windows from QML on demand, places them and
 * takes them down once they hide. Each show method fills an empty slot through build(), connects
 * watchClose(), places the window, asks for the taskbar presence and brings the window to the
 * front. Hiding a window runs windowClosed() and then retire(), which empties the slot and leaves
 * the deletion to m_closed. The models a window's bindings read have to outlive it, so their
 * deletion is tied to the window's destroyed signal where a window may still be using them.
 */
#include "app/views/ShellWindows.h"

#include "app/views/WindowKeys.h"
#include "app/views/WindowLook.h"
#include "kit/WindowPlace.h"
#include "onboarding/api/OnboardingFlow.h"
#include "settingsui/SettingsShellModel.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "voice/api/SoundCues.h"
#include "voice/api/TourMusic.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace vimsel {

namespace {

const QString qmlFolder = QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/");
const QString welcomeFile = QStringLiteral("WelcomeWindow.qml");

QScreen* screenAt(const QPoint& point)
{
    // Matches against the full screen geometry, panels included. A point on no screen gives the
    // primary screen, which is null when there are no screens at all.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void front(QQuickWindow* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

ShellWindows::ShellWindows(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_look(std::make_unique<WindowLook>())
{
}

ShellWindows::~ShellWindows()
{
    // Saved here because the disconnect below keeps windowClosed(), which saves on an ordinary
    // close, from running.
    saveSettingsFrame();
    // A window being destroyed hides itself: its close handling must not
    // run on the half-destroyed window.
    for (QQuickWindow* window : {m_settings.data(), m_welcome.data(), m_file.data()}) {
        if (window)
            disconnect(window, nullptr, this, nullptr);
    }
    // Deleted in the destructor's body, while the look, the settings shell and the welcome flow,
    // which are members, still exist for the bindings.
    delete m_settings;
    delete m_welcome;
    delete m_file;
}

QUrl ShellWindows::welcomeUrl()
{
    return QUrl(qmlFolder + welcomeFile);
}

// Returns null, after logging why, when the QML doesn't load or its root isn't a QQuickWindow;
// callers then leave without showing anything. The look goes in as an initial property, so
// bindings have it from their first evaluation.
QQuickWindow* ShellWindows::build(const QString& file, bool escapeCloses, QVariantMap properties)
{
    QQmlComponent component(m_in.engine, QUrl(qmlFolder + file));
    properties.insert(QStringLiteral("look"), QVariant::fromValue(m_look.get()));
    QObject* made = !component.isReady() ? nullptr : component.createWithInitialProperties(properties);
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        diagnosticLog(QStringLiteral("windows: ") + file + QStringLiteral(" failed to load: ") +
                      component.errorString().simplified());
        delete made;
        return nullptr;
    }
    // The key actions are stored with the window, so they hold a guarded pointer and do nothing
    // once this object is gone.
    QPointer<ShellWindows> self(this);
    WindowKeys::Actions keys;
    keys.quit = m_in.quit;
    keys.openSettings = [self] {
        if (self)
            self->showSettings(SettingsNavigation::Tab::home);
    };
    WindowKeys::install(*window, keys, escapeCloses ? WindowKeys::Escape::closes : WindowKeys::Escape::ignored);
    return window;
}

// The order inside the handler matters: windowClosed() reads the settings window's geometry
// through m_settings, which retire() sets to null.
void ShellWindows::watchClose(QQuickWindow* window, Window which)
{
    connect(window, &QWindow::visibleChanged, this, [this, which](bool visible) {
        if (!visible) {
            windowClosed(which);
            retire(which);
        }
    });
}

void ShellWindows::retire(Window which)
{
    QPointer<QQuickWindow>& slot = which == Window::settings  ? m_settings
                                   : which == Window::welcome ? m_welcome
                                                              : m_file;
    // The slot is emptied at once, though the window is deleted later, so a show in between builds
    // a new window. A second call for the same window finds null and returns.
    QQuickWindow* closed = std::exchange(slot, nullptr);
    if (!closed)
        return;
    disconnect(closed, nullptr, this, nullptr);
    // What its bindings read goes with it, not before.
    if (which == Window::settings && m_shell)
        connect(closed, &QObject::destroyed, [shell = m_shell.release()] { delete shell; });
    m_closed.retire(closed, m_in.engine);
}

QQuickWindow* ShellWindows::window(Window which) const
{
    switch (which) {
    case Window::settings:
        return m_settings;
    case Window::welcome:
        return m_welcome;
    case Window::fileTranscription:
        return m_file;
    }
    return nullptr;
}

void ShellWindows::showSettings(SettingsNavigation::Tab tab)
{
    // Set even when the window is already up, so a repeated call changes the tab as well as
    // raising the window.
    m_in.navigation->setTab(tab);
    if (!m_settings) {
        // A shell without a window is left over from a build that failed; it is used again for the
        // next try.
        if (!m_shell) {
            SettingsShellModel::Inputs shell;
            shell.navigation = m_in.navigation;
            shell.pages = m_in.settingsPages;
            shell.cloud = m_in.cloud;
            shell.access = m_in.setupAccess;
            shell.placeholder = QUrl(qmlFolder + QStringLiteral("PlaceholderPage.qml"));
            m_shell = std::make_unique<SettingsShellModel>(shell);
        }
        m_settings = build(QStringLiteral("SettingsWindow.qml"), true,
                           {{QStringLiteral("shell"), QVariant::fromValue(m_shell.get())}});
        if (!m_settings)
            return;
        watchClose(m_settings, Window::settings);
        restoreSettingsFrame();
    }
    if (hookFilled(bool(m_in.setRegular), "app: shell windows", "set regular"))
        m_in.setRegular(true);
    front(m_settings);
}

void ShellWindows::restoreSettingsFrame()
{
    const QString saved = m_in.preferences
                              ? m_in.preferences->stringValue(QString::fromLatin1(settingsFrameKey))
                              : QString();
    // "100 80 900 700" gives position (100, 80) and size 900 by 700. Anything but four integers
    // separated by single spaces falls through to the centred placement.
    const QStringList parts = saved.split(QLatin1Char(' '));
    bool ok = parts.size() == 4;
    int values[4] = {0, 0, 0, 0};
    // toInt() overwrites ok on each pass, so the loop has to stop at the first failure before a
    // later part could set it back to true.
    for (int i = 0; ok && i < 4; ++i)
        values[i] = parts[i].toInt(&ok);
    if (ok) {
        // Kept on a screen and within it, its title bar included, never
        // below the minimum size: a frame from another screen setup, or
        // written by hand, still shows where the user left it, as near as
        // the windows shown leave room.
        const QRect frame(QPoint(values[0], values[1]), QSize(values[2], values[3]));
        // The frame's centre picks the screen, so a window that straddled two screens returns to
        // the one that held its middle.
        QScreen* screen = screenAt(frame.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            m_settings->setScreen(screen);
            m_settings->setGeometry(WindowPlace::placeOpening(
                *m_settings, frame, screen->availableGeometry(), m_in.keptClear ? m_in.keptClear() : QList<QRect>(),
                WindowPlace::frameOf(*m_settings), m_settings->minimumSize()));
            return;
        }
    }
    putCentred(*m_settings);
}

void ShellWindows::putCentred(QWindow& window)
{
    // Without a pointer hook the point is (0, 0), and the screen containing that point is used.
    const QPoint pointer = m_in.pointer ? m_in.pointer() : QPoint();
    QScreen* screen = screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // On a 1920 by 1040 area at (0, 0), QRect gives the centre as (959, 519), so an 800 by 600
    // window gets its top left at (559, 219).
    const QPoint centred(area.center().x() - window.width() / 2, area.center().y() - window.height() / 2);
    WindowPlace::put(window, area.center(), centred, m_in.keptClear ? m_in.keptClear() : QList<QRect>());
}

void ShellWindows::saveSettingsFrame()
{
    if (!m_settings || !hookFilled(bool(m_in.preferences), "app: shell windows", "preferences"))
        return;
    // geometry() leaves out the window manager's decoration, as does the setGeometry() that
    // restores it.
    const QRect frame = m_settings->geometry();
    m_in.preferences->setString(QString::fromLatin1(settingsFrameKey),
                                QStringLiteral("%1 %2 %3 %4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height()));
}

void ShellWindows::showWelcome()
{
    // A welcome still up is closed and made anew.
    if (m_welcome) {
        // Hiding the window already runs windowClosed() and retire(). The explicit retire() covers
        // a welcome that was built but isn't visible, where close() brings no visibility change.
        m_welcome->close();
        retire(Window::welcome);
    }
    // The flow stays after its window closed, for what it started; it goes
    // with the next one, once the window that reads it is gone.
    if (m_flow && m_flowWindow)
        connect(m_flowWindow, &QObject::destroyed, [flow = m_flow.release()] { delete flow; });
    // Deletes the old flow only when no window reads it any more; after the release() above there
    // is nothing left to delete.
    m_flow.reset();
    const bool completed = m_in.store && m_in.store->settings().hasCompletedOnboarding;
    m_flow = m_in.makeOnboardingFlow ? m_in.makeOnboardingFlow() : nullptr;
    if (m_flow) {
        // The flow starts at the welcome step, and saved progress is laid over that only while
        // onboarding was never completed, so a repeated tour begins at the start. Persisting is
        // switched on after both.
        m_flow->startAtWelcome();
        if (!completed)
            m_flow->restoreProgress();
        m_flow->setPersists(true);
    }
    if (!m_flow)
        return;
    m_welcome = build(welcomeFile, false,
                      {{QStringLiteral("flow"), QVariant::fromValue(m_flow->model())}});
    if (!m_welcome)
        return;
    m_flowWindow = m_welcome;
    watchClose(m_welcome, Window::welcome);
    // finished() is a signal of the QML root, unknown to QQuickWindow at compile time, so it is
    // connected by name. That also requires finishWelcome() to remain a slot.
    connect(m_welcome, SIGNAL(finished()), this, SLOT(finishWelcome()));
    m_flow->setWindow(m_welcome);
    m_flow->clearMovedForStep();
    putCentred(*m_welcome);
    // Windows opened beside it find their room, the welcome moved aside if
    // need be; it stays where it went after they close.
    WindowPlace::stepsAside(*m_welcome);
    QScreen* screen = m_welcome->screen();
    if (hookFilled(bool(m_in.setRegular), "app: shell windows", "set regular"))
        m_in.setRegular(true);
    front(m_welcome);
    m_welcome->setProperty("filled", true);
    const QRect frame = screen ? screen->geometry() : QRect();
    diagnosticLog(QStringLiteral("welcome: window shown on a %1x%2 screen")
                      .arg(frame.width())
                      .arg(frame.height()));
}

void ShellWindows::finishWelcome()
{
    // Once the close hides the window, its handlers have emptied m_welcome before the next line
    // runs. The flow stays in m_flow.
    if (m_welcome)
        m_welcome->close();
    // Finished once, the welcome does not open by itself again.
    if (m_in.store && !m_in.store->settings().hasCompletedOnboarding) {
        Settings settings = m_in.store->settings();
        settings.hasCompletedOnboarding = true;
        m_in.store->setSettings(settings);
        m_in.store->saveSettings();
        diagnosticLog(QStringLiteral("welcome: finished; onboarding is complete"));
    }
    // Not tied to the first completion: each finish asks again while quietInFocus is set.
    if (m_in.store && m_in.store->settings().quietInFocus
        && hookFilled(bool(m_in.requestFocusAuthorization), "app: shell windows", "request focus authorization"))
        m_in.requestFocusAuthorization();
}

void ShellWindows::showFileTranscription()
{
    if (!m_file) {
        QVariantMap properties;
        // The model is fetched for each newly built window. With the hook empty the window is
        // still built, only without a model.
        if (hookFilled(bool(m_in.fileTranscription), "app: shell windows", "file transcription"))
            properties.insert(QStringLiteral("model"), QVariant::fromValue(m_in.fileTranscription()));
        m_file = build(QStringLiteral("FileTranscriptionWindow.qml"), false, std::move(properties));
        if (!m_file)
            return;
        watchClose(m_file, Window::fileTranscription);
        putCentred(*m_file);
    }
    if (hookFilled(bool(m_in.setRegular), "app: shell windows", "set regular"))
        m_in.setRegular(true);
    front(m_file);
}

bool ShellWindows::isVisible(Window which) const
{
    QQuickWindow* shown = window(which);
    return shown && shown->isVisible();
}

void ShellWindows::bringToFront(Window which)
{
    // Does nothing for a window that isn't built; it never creates one.
    front(window(which));
}

void ShellWindows::activate()
{
    // Activation goes with the window brought to the front.
}

void ShellWindows::applyCaptureVisibility(bool visible)
{
    // The desktop decides what screen recordings show; nothing to apply.
    if (!visible && !m_captureNoted) {
        m_captureNoted = true;
        diagnosticLog(QStringLiteral("windows: hiding windows from screen recordings isn't available here"));
    }
}

void ShellWindows::windowClosed(Window which)
{
    if (which == Window::settings)
        saveSettingsFrame();
    if (which == Window::welcome && hookFilled(bool(m_in.tourMusic), "app: shell windows", "tour music")) {
        m_in.tourMusic->setWanted(false);
        m_in.tourMusic->stop();
    }
    // The closing window still has its slot but already counts as not visible, so this looks at
    // the others. With settings closed and the file window up, the application stays regular.
    const bool anyLeft = isVisible(Window::settings) || isVisible(Window::fileTranscription) ||
                         isVisible(Window::welcome);
    // Without preferences this is false, so closing the last window makes the application tray
    // only.
    const bool showInDock = m_in.preferences && m_in.preferences->boolValue(QStringLiteral("showInDock"));
    if (!anyLeft && !showInDock && hookFilled(bool(m_in.setRegular), "app: shell windows", "set regular"))
        m_in.setRegular(false);
}

} // namespace vimsel
