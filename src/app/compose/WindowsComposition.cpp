#include "app/compose/WindowsComposition.h"

#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/MenuActions.h"
#include "app/TrayInk.h"
#include "app/TrayStatusItem.h"
#include "app/views/HomeWindowPanel.h"
#include "app/views/ShellWindows.h"
#include "kit/FocusMonitor.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/CardStack.h"
#include "notch/api/NotchGeometry.h"
#include "platform/DesktopAppearance.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vimsel {

WindowsComposition::WindowsComposition(const Needs& needs)
    : m_needs(needs)
{
    CrashReports::Dependencies crash;
    crash.cloud = &needs.cloud;
    crash.notch = &needs.stack;
    crash.makePanel = [this](CrashReports& reports) -> QWindow* {
        auto* panel = new NotchCardPanel(m_needs.engine,
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/CrashReportCard.qml")),
                                         {{QStringLiteral("reports"), QVariant::fromValue(&reports)}});
        QPointer<NotchCardPanel> weak(panel);
        QPointer<CardStack> stack(&m_needs.stack);
        panel->setOnResize([weak, stack](const QSizeF& size) {
            if (weak && stack)
                stack->resize(weak, size);
        });
        if (!panel->error().isEmpty())
            diagnosticLog(QStringLiteral("launch: the crash card failed to load: ") + panel->error().simplified());
        return panel;
    };
    crash.versionText = [updater = &needs.updater] { return updater->versionText(); };
    crash.openAccountSettings = [show = needs.showSettings] { show(SettingsNavigation::Tab::account); };
    m_crashReports = std::make_unique<CrashReports>(CrashReportFiles(dataFolderPath()), crash);
}

WindowsComposition::~WindowsComposition() = default;

TrayStatusItem* WindowsComposition::tray() const
{
    return m_tray;
}

void WindowsComposition::notify(const QString& text)
{
    if (m_tray && m_tray->available()) {
        m_tray->notify(text);
        return;
    }
    m_needs.home.model().showMessage(text);
}

void WindowsComposition::noticeReadOnlyDataFolder()
{
    const Store& store = Store::shared();
    if (store.isReadOnly())
        notify(readOnlyNotice(store.directory()));
}

QString WindowsComposition::readOnlyNotice(const QString& folder)
{
    return QStringLiteral("Vimsel can't save to its data folder %1, so changes will be lost when it quits.")
        .arg(QDir::toNativeSeparators(folder));
}

std::unique_ptr<StatusItem> WindowsComposition::makeStatusItem()
{
    platform::DesktopAppearance* desktop = &m_needs.desktop;
    auto tray = std::make_unique<TrayStatusItem>(
        [desktop] { return desktop->prefersDark(); },
        [this] { return TrayInk::choose(m_needs.trayHost, m_needs.desktopPalette); });
    m_tray = tray.get();
    QObject::connect(desktop, &platform::DesktopAppearance::changed, tray.get(), &TrayStatusItem::refreshInk);
    // The menus and texts know at once; the window itself comes with
    // showTrayStandIn, after the first window.
    if (!tray->available()) {
        diagnosticLog(QStringLiteral("launch: the desktop has no system tray; showing the home window"));
        m_needs.home.model().setTrayMissing(true);
    }
    return tray;
}

void WindowsComposition::showTrayStandIn(bool behind)
{
    HomeWindowPanel& home = m_needs.home;
    if (!home.model().trayMissing())
        return;
    if (behind)
        home.showBehind();
    else
        home.show(true, HomePanel::Page::Home);
}

std::unique_ptr<WindowHost> WindowsComposition::makeWindows(SettingsNavigation& navigation)
{
    ShellWindows::Inputs in;
    in.engine = &m_needs.engine;
    in.navigation = &navigation;
    in.preferences = &Preferences::shared();
    in.store = &Store::shared();
    in.tourMusic = &m_needs.tourMusic;
    in.settingsPages = m_needs.settingsPages;
    in.cloud = &m_needs.cloud;
    in.setupAccess = &m_needs.setupAccess;
    in.fileTranscription = m_needs.fileTranscription;
    in.makeOnboardingFlow = m_needs.makeOnboardingFlow;
    in.requestFocusAuthorization = [] { requestFocusAuthorization(); };
    in.pointer = [] { return QCursor::pos(); };
    HomeWindowPanel* home = &m_needs.home;
    // The home window standing in for a missing tray comes after the first
    // window: that one leaves it its place.
    in.keptClear = [this, home] {
        QList<QRect> kept = keptClear();
        if (home->model().trayMissing())
            kept << home->plannedFrame();
        return kept;
    };
    in.quit = m_needs.requestQuit;
    in.setRegular = [this](bool regular) { setRegular(regular); };
    return std::make_unique<ShellWindows>(in);
}

QList<QRect> WindowsComposition::keptClear() const
{
    QList<QRect> kept;
    if (Store::shared().settings().virtualNotch) {
        for (const QScreen* screen : QGuiApplication::screens())
            kept << notchRect(*screen).toAlignedRect();
    }
    if (m_delegate && m_delegate->services().helpers.helperDock) {
        if (const std::optional<QRect> rail = m_delegate->services().helpers.helperDock->restingFrame())
            kept << *rail;
    }
    return kept;
}

void WindowsComposition::setRegular(bool regular)
{
    HomeWindowPanel& home = m_needs.home;
    if (regular) {
        if (Preferences::shared().boolValue(QStringLiteral("showInDock")))
            home.showInTaskbar();
        return;
    }
    if (!home.model().trayMissing() && home.window() && home.window()->visibility() == QWindow::Minimized)
        home.hide();
}

void WindowsComposition::provide(AppServices& s)
{
    s.shell.makeStatusItem = [this] { return makeStatusItem(); };
    s.shell.showTrayStandIn = [this](bool behind) { showTrayStandIn(behind); };
    s.shell.notify = [this](const QString& text) { notify(text); };
    s.shell.makeWindows = [this](SettingsNavigation& navigation) { return makeWindows(navigation); };
    s.shell.checkPreviousLaunch = [this] { m_crashReports->checkPreviousLaunch(); };
    s.shell.markCleanExit = [this] { m_crashReports->markCleanExit(); };
}

void WindowsComposition::attach(AppDelegate& delegate)
{
    QPointer<AppDelegate> weak(&delegate);
    m_delegate = weak;
    m_needs.home.setKeptClear([this] { return keptClear(); });

    m_needs.home.model().buildMenu = [weak]() -> QList<MenuRow> {
        if (!weak)
            return {};
        return StatusMenuModel::build(weak->menuInputs());
    };
    QObject::connect(&delegate, &AppDelegate::menuInputsChanged, &m_needs.home.model(), &HomeModel::refresh);
    m_needs.home.model().onPick = [weak](const MenuRow& row) {
        if (weak)
            weak->menuActions().perform(row);
    };
    WindowKeys::Actions keys;
    keys.quit = [weak] {
        if (weak)
            weak->requestQuit();
    };
    keys.openSettings = [weak] {
        if (weak)
            weak->showSettings(SettingsNavigation::Tab::home);
    };
    m_needs.home.setKeys(keys);
}

} // namespace vimsel
