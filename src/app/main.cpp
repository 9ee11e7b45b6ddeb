#include "app/AppDelegate.h"
#include "app/AppIcons.h"
#include "app/CrashSignalHandler.h"
#include "app/DesktopEntry.h"
#include "app/InstanceChannel.h"
#include "app/LaunchSteps.h"
#include "app/MenuActions.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "app/TerminationSignals.h"
#include "kit/BrandFonts.h"
#include "platform/session/WaylandSeat.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/SafeFileWriter.h"
#include "updates/UpdateRelaunch.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

int main(int argc, char* argv[])
{
    using namespace vimsel;
    LaunchSteps::mark("main");
    const bool withoutSeat = platform::avoidSeatlessInputMethod();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimsel"));
    QApplication::setOrganizationDomain(QStringLiteral("vimsel.com"));
    QApplication::setApplicationVersion(QStringLiteral(VIMSEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window shows the mark, and the desktop ties them to the entry.
    QApplication::setDesktopFileName(QString::fromLatin1(AppIcons::name));
    QApplication::setWindowIcon(AppIcons::applicationIcon());
    LaunchSteps::mark("application");

    // A second launch hands its links (or a reopen) to the running one.
    QStringList links;
    for (const QString& argument : app.arguments().mid(1)) {
        if (!argument.startsWith(QLatin1Char('-')))
            links << argument;
    }
    // Started by an update: the program it replaces still holds the instance
    // socket until it has ended.
    UpdateRelaunch::waitForPrevious(app.arguments());
    InstanceChannel channel(InstanceChannel::defaultSocketPath());
    const InstanceChannel::Role role = channel.claim(links);
    if (role == InstanceChannel::Role::Forwarded)
        return 0;
    if (role == InstanceChannel::Role::Unanswered) {
        diagnosticLog(QStringLiteral("launch: another instance runs but does not answer"));
        return 1;
    }

    // The fonts' files are read and registered on a worker while the
    // services are built; the first look waits for them.
    QThreadPool::globalInstance()->start([] { registerBrandFonts(); });
    ensurePrivateFolder(dataFolderPath());
    diagnosticLog(QStringLiteral("launch: started"));
    if (withoutSeat)
        diagnosticLog(QStringLiteral("launch: the Wayland compositor offers no seat; no input method for typing"));
    // What saves cut short by a kill left beside the data and config files.
    const QString data = dataFolderPath();
    for (const QString& folder : {data, QDir(data).filePath(QStringLiteral("memory")),
                                  QDir(data).filePath(QStringLiteral("backups")),
                                  QFileInfo(preferencesFilePath()).absolutePath()}) {
        if (const QStringList removed = SafeFileWriter::sweepLeftovers(folder); !removed.isEmpty())
            diagnosticLog(QStringLiteral("launch: removed what cut-short saves left in %1: %2")
                              .arg(QDir::toNativeSeparators(folder), removed.join(QStringLiteral(", "))));
    }
    if (role == InstanceChannel::Role::Failed)
        diagnosticLog(QStringLiteral("launch: couldn't check for a running instance"));
    CrashSignalHandler::install(QDir(dataFolderPath()).filePath(QStringLiteral("crashes")),
                                QApplication::applicationVersion());
    TerminationSignals termination;
    LaunchSteps::mark("instance");

    // Building the delegate loads every stored file before the event loop.
    ShellComposition composition(ShellComposition::Options::forProgram());
    LaunchSteps::mark("composition");
    AppDelegate delegate(composition.services());
    composition.attach(delegate);
    LaunchSteps::mark("delegate");

    QObject::connect(&channel, &InstanceChannel::linkReceived, &delegate,
                     [&delegate](const QString& link) { delegate.menuActions().openLinks({link}); });
    QObject::connect(&channel, &InstanceChannel::reopenRequested, &delegate, [&delegate, &composition] {
        // Without a tray the home window carries the menu: a second launch brings it back.
        if (composition.home().model().trayMissing())
            composition.home().show(true, HomePanel::Page::Home);
        else
            delegate.menuActions().reopen();
    });
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &delegate,
                     [&delegate](int) { delegate.requestQuit(); });
    QObject::connect(&delegate, &AppDelegate::quitReady, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&app, &QApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    // The icons' pictures are drawn and compared on a worker, and the
    // desktop entry written, once the first window has drawn: no window
    // reads them, and the launch's own work goes first.
    QObject::connect(&delegate, &AppDelegate::firstWindowDrawn, &delegate, [] {
        QThreadPool::globalInstance()->start([] { AppIcons::install(); });
        DesktopEntry::install(QApplication::applicationFilePath());
    });
    // "showInDock": a taskbar entry from the start; else the tray alone.
    if (Preferences::shared().boolValue(QStringLiteral("showInDock")))
        composition.home().showInTaskbar();

    QTimer::singleShot(0, &delegate, [&delegate, &composition, links] {
        delegate.applicationDidFinishLaunching();
        composition.noticeReadOnlyDataFolder();
        if (!links.isEmpty())
            delegate.menuActions().openLinks(links);
    });
    return app.exec();
}
