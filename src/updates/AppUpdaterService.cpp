#include "updates/AppUpdaterService.h"

#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "updates/UpdateTexts.h"
#include "updates/VimselUpdateDriver.h"

#include <QLocale>
#include <QVariantMap>

#include <cmath>

namespace vimsel {

namespace {

const QString snoozeKey = QStringLiteral("updateSnoozedUntil");

} // namespace

AppUpdaterService::AppUpdaterService(const UpdateBundle& bundle, Services services, QObject* parent)
    : AppUpdater(parent)
    , m_bundle(bundle)
    , m_fallbackHost(std::move(services.fallbackHost))
    , m_preferences(services.engine.preferences ? services.engine.preferences : &Preferences::shared())
    , m_now(services.engine.now ? services.engine.now : [] { return QDateTime::currentDateTimeUtc(); })
{
    QString whyNot;
    services.engine.preferences = m_preferences;
    services.engine.now = m_now;
    m_engine = UpdateEngine::make(bundle, services.engine, &whyNot);
    if (!m_engine) {
        diagnosticLog(QStringLiteral("updates: off: ") + whyNot);
        return;
    }
    VimselUpdateDriver::Services driver;
    driver.engine = services.qml;
    driver.clock = services.engine.clock;
    driver.now = m_now;
    driver.openURL = std::move(services.openURL);
    m_driver = std::make_unique<VimselUpdateDriver>(*this, std::move(driver));
    m_engine->setUserDriver(m_driver.get());
    connect(m_engine.get(), &UpdateEngine::canCheckChanged, this, &AppUpdaterService::followCanCheck);
}

AppUpdaterService::~AppUpdaterService()
{
    if (m_engine)
        m_engine->setUserDriver(nullptr);
}

void AppUpdaterService::followCanCheck()
{
    const bool can = m_engine && m_engine->canCheckForUpdates();
    if (can == m_canCheck)
        return;
    m_canCheck = can;
    Q_EMIT changed();
}

void AppUpdaterService::start()
{
    if (!m_engine)
        return;
    m_engine->setScheduledCheckInterval(UpdateEngine::defaultInterval);
    QString error;
    if (!m_engine->start(&error))
        diagnosticLog(QStringLiteral("updates: the update engine didn't start: ") + error);
    Q_EMIT changed();
}

bool AppUpdaterService::started() const
{
    return m_engine && m_engine->started();
}

void AppUpdaterService::checkForUpdates()
{
    if (m_engine)
        m_engine->checkForUpdates();
}

bool AppUpdaterService::installNow()
{
    if (!m_installNow)
        return false;
    const std::function<void()> install = m_installNow;
    install();
    return true;
}

void AppUpdaterService::installAtQuit()
{
    if (m_engine)
        m_engine->installAtQuit();
}

QString AppUpdaterService::shortVersion() const
{
    return m_bundle.version.isEmpty() ? QStringLiteral("dev") : m_bundle.version;
}

QString AppUpdaterService::versionText() const
{
    const QString version = shortVersion();
    if (m_bundle.build.isEmpty() || m_bundle.build == version)
        return version;
    return version + QStringLiteral(" (") + m_bundle.build + QLatin1Char(')');
}

QString AppUpdaterService::feedHost() const
{
    const QString host = m_bundle.feed.host();
    return host.isEmpty() ? m_fallbackHost : host;
}

bool AppUpdaterService::automaticChecks() const
{
    return m_engine && m_engine->automaticallyChecksForUpdates();
}

void AppUpdaterService::setAutomaticChecks(bool on)
{
    if (!m_engine)
        return;
    m_engine->setAutomaticallyChecksForUpdates(on);
    Q_EMIT changed();
}

bool AppUpdaterService::automaticDownloads() const
{
    return m_engine && m_engine->automaticallyDownloadsUpdates();
}

void AppUpdaterService::setAutomaticDownloads(bool on)
{
    if (!m_engine)
        return;
    m_engine->setAutomaticallyDownloadsUpdates(on);
    Q_EMIT changed();
}

std::optional<QDateTime> AppUpdaterService::lastCheck() const
{
    return m_engine ? m_engine->lastUpdateCheckDate() : std::nullopt;
}

void AppUpdaterService::setStatus(const UpdateStatus& status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void AppUpdaterService::setWaiting(std::optional<QString> version, std::function<void()> installNow)
{
    m_waitingVersion = std::move(version);
    m_installNow = std::move(installNow);
    Q_EMIT changed();
}

void AppUpdaterService::setLastFailure(std::optional<Failure> failure)
{
    m_lastFailure = std::move(failure);
    Q_EMIT changed();
}

QString AppUpdaterService::statusLine() const
{
    using Kind = UpdateStatus::Kind;
    const QDateTime now = m_now();
    switch (m_status.kind) {
    case Kind::found: return QStringLiteral("Vimsel ") + m_status.version + QStringLiteral(" is ready to install.");
    case Kind::downloading:
        return QStringLiteral("Downloading ") + m_status.version +
               (m_status.fraction ? QStringLiteral(" \u00B7 ") + percentText(*m_status.fraction) : QStringLiteral("\u2026")) +
               QStringLiteral(". You have ") + versionText() + QLatin1Char('.');
    case Kind::installing: return QStringLiteral("Installing ") + m_status.version + QStringLiteral("\u2026");
    case Kind::checking: return QStringLiteral("Checking\u2026");
    case Kind::upToDate:
    case Kind::idle: break;
    }
    if (m_waitingVersion)
        return *m_waitingVersion + QStringLiteral(" is ready. It installs when Vimsel quits, or now if you relaunch.");
    if (m_status.kind == Kind::upToDate) {
        if (m_status.checked.secsTo(now) < 120)
            return QStringLiteral("Up to date \u00B7 checked just now");
        return QStringLiteral("Up to date \u00B7 checked ") + relativeCheckTime(m_status.checked, now);
    }
    const std::optional<QDateTime> last = lastCheck();
    if (m_lastFailure && (!m_engine || !last || *last <= m_lastFailure->at)) {
        QString line = QStringLiteral("Couldn't check: ") + m_lastFailure->reason;
        if (m_engine && automaticChecks())
            line += QStringLiteral(" Next try at ") +
                    QLocale::system().toString(m_lastFailure->at.addSecs(3600).toLocalTime().time(), QLocale::ShortFormat) +
                    QLatin1Char('.');
        return line;
    }
    if (last)
        return QStringLiteral("Checked ") + relativeCheckTime(*last, now);
    return QStringLiteral("Not checked yet");
}

void AppUpdaterService::snoozeVersion(const QString& version, const QDateTime& until)
{
    m_preferences->setValue(snoozeKey, QVariantMap{{version, double(until.toMSecsSinceEpoch()) / 1000.0}});
}

std::optional<QDateTime> AppUpdaterService::snoozedUntil(const QString& version) const
{
    const QVariantMap snoozes = m_preferences->value(snoozeKey).toMap();
    const QVariant value = snoozes.value(version);
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

} // namespace vimsel
