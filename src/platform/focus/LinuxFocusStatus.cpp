/*
 * Keeps a cached answer to whether the desktop is holding back notifications. A probe settles
 * which source to use: it asks over D-Bus first and turns to gsettings when that gives no boolean,
 * and finishProbe() then stores the source and reading and releases the waiting callbacks. After
 * that, D-Bus signals or the output of a long-running gsettings process update the cached value,
 * and isFocused() returns it at once while starting a refresh or a new probe where one is needed.
 * The probing and reading flags keep these background steps from being started again needlessly.
 */
#include "platform/focus/LinuxFocusStatus.h"

#include "platform/ChildProcess.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace vimsel::platform {

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString inhibitedProperty = QStringLiteral("Inhibited");
const QString bannersSchema = QStringLiteral("org.gnome.desktop.notifications");
const QString bannersKey = QStringLiteral("show-banners");

// An unanswered D-Bus call uses up its 3 seconds before gsettings is started with its own 5, so
// callbacks can wait for both in turn.
constexpr int callTimeoutMs = 3000;
constexpr int processTimeoutMs = 5000;

// "true" or "false" as gsettings prints a boolean.
std::optional<bool> parseBoolean(QByteArray text)
{
    // Trimming drops the newline gsettings ends its output with. Any other text gives no value,
    // which callers take as "no reading", not as false.
    text = text.trimmed();
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

} // namespace

LinuxFocusStatus::LinuxFocusStatus(QObject* parent)
    : LinuxFocusStatus(QDBusConnection::sessionBus(), QStringLiteral("gsettings"), parent)
{
}

LinuxFocusStatus::LinuxFocusStatus(QDBusConnection bus, QString gsettingsProgram, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_gsettings(std::move(gsettingsProgram))
{
}

LinuxFocusStatus::~LinuxFocusStatus()
{
    // Handlers bound to this object are cut first, so killing the process cannot call back into an
    // object being destroyed.
    if (m_monitor) {
        m_monitor->disconnect(this);
        m_monitor->kill();
        m_monitor->waitForFinished(1000);
    }
}

FocusStatus::Authorization LinuxFocusStatus::authorizationStatus()
{
    return m_authorization;
}

void LinuxFocusStatus::requestAuthorization(std::function<void(Authorization)> completion)
{
    // Set before the probe, because completions receive this value. A request made during a probe
    // joins its queue. If the bus is down and gsettings cannot start, the completion runs before
    // this call returns.
    m_authorization = Authorization::Authorized;
    if (completion)
        m_waiting.push_back(std::move(completion));
    if (!m_probing)
        probe();
}

std::optional<bool> LinuxFocusStatus::isFocused()
{
    if (m_authorization != Authorization::Authorized)
        return std::nullopt;
    // With no source found, each idle call probes again, so a service that starts later is
    // noticed. A live gsettings monitor needs no refresh; a dead one leads to a new probe.
    if (!m_probing) {
        // Refresh in the background; the answer below is the latest reading.
        if (m_source == Source::None || (m_source == Source::GSettings && !m_monitor))
            probe();
        else if (m_source == Source::Notifications && !m_reading)
            readInhibited(false);
    }
    return m_focused;
}

void LinuxFocusStatus::probe()
{
    m_probing = true;
    if (m_bus.isConnected())
        readInhibited(true);
    else
        probeGSettings();
}

// With probing true the result decides the source and ends the probe or moves it on to gsettings.
// With false it just refreshes m_focused, and probes anew if the answer is unusable.
void LinuxFocusStatus::readInhibited(bool probing)
{
    m_reading = true;
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                       propertiesInterface, QStringLiteral("Get"));
    call << notificationsService << inhibitedProperty;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, probing](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_reading = false;
        const QDBusPendingReply<QDBusVariant> reply = *w;
        const QVariant value = reply.isValid() ? reply.value().variant() : QVariant();
        // An error reply and a property of another type both fail this test, so a notification
        // server without the property falls through to gsettings.
        const bool answered = value.metaType().id() == QMetaType::Bool;
        if (!probing) {
            if (answered)
                m_focused = value.toBool();
            else if (!m_probing)
                probe(); // the server went away or changed
            return;
        }
        if (!answered) {
            probeGSettings();
            return;
        }
        // Probes can repeat over the object's life; the flag prevents a second subscription, and a
        // failed one is tried again on the next probe.
        if (!m_watchingSignals) {
            m_watchingSignals = m_bus.connect(
                notificationsService, notificationsPath, propertiesInterface,
                QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        }
        finishProbe(Source::Notifications, value.toBool());
    });
}

void LinuxFocusStatus::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated)
{
    // The signal's first argument is the interface whose properties changed, and that interface
    // has the same name as the service.
    if (interface != notificationsService || m_source != Source::Notifications)
        return;
    const auto it = changed.constFind(inhibitedProperty);
    // A notice may carry the new value or just name the property as invalidated; the latter needs
    // a fresh read.
    if (it != changed.constEnd() && it->metaType().id() == QMetaType::Bool)
        m_focused = it->toBool();
    else if (invalidated.contains(inhibitedProperty) && !m_reading)
        readInhibited(false);
}

void LinuxFocusStatus::probeGSettings()
{
    auto* process = new ChildProcess(this);
    // Shared by the copies of finish, so a failed start and a finished signal cannot both complete
    // the probe.
    auto done = std::make_shared<bool>(false);
    auto finish = [this, process, done](std::optional<bool> showBanners) {
        if (*done)
            return;
        *done = true;
        process->deleteLater();
        if (!showBanners) {
            finishProbe(Source::None, std::nullopt);
            return;
        }
        startGSettingsMonitor();
        // The setting is the opposite of focus: show-banners false gives focused true.
        finishProbe(Source::GSettings, !*showBanners);
    };
    connect(process, &ChildProcess::finished, this, [process, finish](int status) {
        if (status != 0)
            finish(std::nullopt);
        else
            finish(parseBoolean(process->read(4096)));
    });
    // The process is the timer's context object, so the kill is dropped if the process is deleted
    // first.
    QTimer::singleShot(processTimeoutMs, process, [process] { process->kill(); });
    if (!process->start({m_gsettings, {QStringLiteral("get"), bannersSchema, bannersKey}, std::nullopt, QString()},
                        ChildProcess::Channels::output))
        finish(std::nullopt);
}

void LinuxFocusStatus::startGSettingsMonitor()
{
    if (m_monitor)
        return;
    auto* monitor = new ChildProcess(this);
    connect(monitor, &ChildProcess::readyRead, this, [this, monitor] {
        // Lines read "show-banners: false".
        while (monitor->canReadLine()) {
            const QByteArray line = monitor->readLine();
            // For "show-banners: false" the colon is at 12: the left part matches the key, and "
            // false" from 13 on parses to false, so m_focused becomes true. Unparsable values
            // leave the last reading.
            const qsizetype colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed() != bannersKey.toLatin1())
                continue;
            if (const std::optional<bool> showBanners = parseBoolean(line.mid(colon + 1)))
                m_focused = !*showBanners;
        }
    });
    // Deletion clears the QPointer m_monitor, which is how isFocused() learns that the monitor has
    // ended. A failed start below takes the same route.
    connect(monitor, &ChildProcess::finished, monitor, &QObject::deleteLater);
    m_monitor = monitor;
    if (!monitor->start({m_gsettings, {QStringLiteral("monitor"), bannersSchema, bannersKey}, std::nullopt, QString()},
                        ChildProcess::Channels::output))
        monitor->deleteLater();
}

void LinuxFocusStatus::finishProbe(Source source, std::optional<bool> focused)
{
    m_probing = false;
    m_source = source;
    m_focused = focused;
    // The list is taken out after the state is updated, so a completion may call
    // requestAuthorization() again: its callback goes into the emptied member and not into the
    // vector being walked.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& completion : waiting)
        completion(m_authorization);
}

} // namespace vimsel::platform
