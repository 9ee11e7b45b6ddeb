#include "server/setup/ExtensionSetup.h"

#include "server/setup/ExtensionCopy.h"
#include "server/setup/SetupCardPanel.h"
#include "server/setup/SupportedBrowsers.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

ExtensionSetup::ExtensionSetup(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ExtensionSetup::~ExtensionSetup() = default;

QString ExtensionSetup::folder() const
{
    return m_services.copy.extensionFolder();
}

QString ExtensionSetup::version() const
{
    return m_services.copy.resourceVersion();
}

void ExtensionSetup::start(const QString& browserID)
{
    const quint64 run = ++m_run;
    m_services.copy.refreshCopy();
    m_problem.clear();
    m_browserID = browserID;
    m_browserName = QStringLiteral("Chrome");
    for (const BrowserSetup::Browser& browser : m_services.installedBrowsers())
        if (browser.id == browserID) {
            m_browserName = browser.name;
            break;
        }
    m_connected = false;
    m_dragged = false;
    m_alreadyConnected = pollIsRecent();
    Q_EMIT changed();
    open(browserID, run);
}

QCoro::Task<> ExtensionSetup::open(QString browserID, quint64 run)
{
    QPointer<ExtensionSetup> self(this);
    const std::optional<ExtensionsPageOpener::Failure> failure
        = co_await m_services.openExtensionsPage(browserID, folder());
    if (!self || run != m_run)
        co_return;
    if (failure) {
        diagnosticLog(QStringLiteral("extension: the extensions page didn't open: ")
                      + ExtensionsPageOpener::text(*failure));
        m_problem = m_browserName
                    + QStringLiteral(" didn't open its Extensions page. Open chrome://extensions yourself, then drag "
                                     "the folder in.");
        Q_EMIT changed();
    }
    showPanel();
    watch();
    diagnosticLog(QStringLiteral("extension: setup opened for ") + browserID);
}

void ExtensionSetup::showPanel()
{
    if (!m_panel && hookFilled(bool(m_services.makePanel), "server: extension setup", "make panel"))
        m_panel = m_services.makePanel(*this);
    if (!m_panel)
        return;
    m_hide.reset();
    place();
    m_panel->orderFront();
    // Once the card has its size and the browser its window.
    m_replace = m_services.clock.after(replaceSeconds, [this] { place(); });
}

void ExtensionSetup::watch()
{
    m_watch = m_services.clock.after(watchSeconds, [this] {
        watch();
        tick();
    });
}

void ExtensionSetup::tick()
{
    if (m_connected || m_alreadyConnected || !pollIsRecent()) {
        place();
        return;
    }
    m_connected = true;
    Q_EMIT changed();
    if (hookFilled(bool(m_services.playConnected), "server: extension setup", "play connected"))
        m_services.playConnected();
    diagnosticLog(QStringLiteral("extension: connected"));
    m_watch.reset();
    m_hide = m_services.clock.after(hideSeconds, [this] {
        m_watch.reset();
        if (m_panel)
            m_panel->orderOut();
    });
}

void ExtensionSetup::place()
{
    if (!m_panel || !hookFilled(bool(m_services.desktop), "server: extension setup", "desktop"))
        return;
    const std::optional<SupportedBrowsers::Row> row = SupportedBrowsers::find(m_browserID);
    const SetupCardPlacement::Result placed = SetupCardPlacement::place(
        m_services.desktop(), m_panel->size(), [&](const platform::WindowList::Window& window) {
            return row ? SupportedBrowsers::ownsWindow(*row, window.appID)
                       : window.appID.compare(m_browserName, Qt::CaseInsensitive) == 0;
        });
    if (placed.towardLeft && *placed.towardLeft != m_towardLeft) {
        m_towardLeft = *placed.towardLeft;
        Q_EMIT towardLeftChanged();
    }
    if (placed.topLeft)
        m_panel->move(*placed.topLeft);
}

void ExtensionSetup::close()
{
    m_watch.reset();
    m_replace.reset();
    m_hide.reset();
    if (m_panel)
        m_panel->orderOut();
}

void ExtensionSetup::askGuide()
{
    if (!hookFilled(bool(m_services.askTyped), "server: extension setup", "ask typed"))
        return;
    m_services.askTyped(QStringLiteral("Guide me step by step to load Vimsel's unpacked extension on this ")
                        + m_browserName
                        + QStringLiteral(" extensions page: turn on Developer mode, click Load unpacked, and choose "
                                         "the folder ")
                        + folder() + QStringLiteral(". The file manager is showing that folder."));
}

void ExtensionSetup::markDragged()
{
    if (m_dragged)
        return;
    m_dragged = true;
    Q_EMIT changed();
}

bool ExtensionSetup::pollIsRecent() const
{
    const std::optional<QDateTime> last = m_services.lastPollAt ? m_services.lastPollAt() : std::nullopt;
    return last && last->msecsTo(m_services.now()) <= qint64(recentPollSeconds * 1000);
}

} // namespace vimsel
