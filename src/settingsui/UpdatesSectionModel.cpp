#include "settingsui/UpdatesSectionModel.h"

#include "updates/api/AppUpdater.h"

#include <cmath>

namespace vimsel {

UpdatesSectionModel::UpdatesSectionModel(AppUpdater* updater, Send send, QObject* parent)
    : QObject(parent)
    , m_updater(updater)
    , m_send(std::move(send))
{
    if (m_updater)
        connect(m_updater, &AppUpdater::changed, this, &UpdatesSectionModel::changed);
}

int UpdatesSectionModel::percent(double fraction)
{
    if (!(fraction < 1))
        return 100;
    return int(std::floor(std::max(fraction, 0.0) * 100));
}

bool UpdatesSectionModel::updates() const
{
    return m_updater && m_updater->started();
}

QString UpdatesSectionModel::headline() const
{
    const QString version = m_updater ? m_updater->versionText() : QString();
    if (!updates())
        return QStringLiteral("Vimsel ") + version + QStringLiteral(" · personal build");
    const UpdateStatus status = m_updater->status();
    if (status.kind == UpdateStatus::Kind::downloading) {
        if (!status.fraction)
            return QStringLiteral("Downloading ") + status.version + QStringLiteral("…");
        return QStringLiteral("Downloading %1 · %2%").arg(status.version).arg(percent(*status.fraction));
    }
    if (const std::optional<QString> waiting = m_updater->waitingVersion())
        return *waiting + QStringLiteral(" is ready");
    return QStringLiteral("Vimsel ") + version;
}

QString UpdatesSectionModel::statusLine() const
{
    if (!updates())
        return QStringLiteral("Personal builds don't update themselves. Rebuild from the source folder to get changes.");
    if (m_updater->status().kind == UpdateStatus::Kind::downloading)
        return QStringLiteral("You have ") + m_updater->versionText() + QStringLiteral(".");
    if (m_updater->waitingVersion())
        return QStringLiteral("It installs when Vimsel quits, or now if you relaunch.");
    return m_updater->statusLine();
}

QString UpdatesSectionModel::control() const
{
    if (!updates())
        return QStringLiteral("none");
    if (m_updater->status().kind == UpdateStatus::Kind::checking)
        return QStringLiteral("checking");
    if (m_updater->waitingVersion())
        return QStringLiteral("relaunch");
    return QStringLiteral("check");
}

QString UpdatesSectionModel::checkTitle() const
{
    if (updates() && m_updater->statusLine().startsWith(QLatin1String("Couldn't check")))
        return QStringLiteral("Try again");
    return QStringLiteral("Check for updates…");
}

bool UpdatesSectionModel::canCheck() const
{
    return updates() && m_updater->canCheck();
}

bool UpdatesSectionModel::automaticChecks() const
{
    return updates() && m_updater->automaticChecks();
}

void UpdatesSectionModel::setAutomaticChecks(bool on)
{
    if (updates())
        m_updater->setAutomaticChecks(on);
}

bool UpdatesSectionModel::automaticDownloads() const
{
    return updates() && m_updater->automaticDownloads();
}

void UpdatesSectionModel::setAutomaticDownloads(bool on)
{
    if (updates())
        m_updater->setAutomaticDownloads(on);
}

QString UpdatesSectionModel::diagnostics() const
{
    if (!m_note.isEmpty())
        return m_note;
    if (updates())
        return QStringLiteral("The last lines of Vimsel's own log: permissions, engines, errors. Never what you said or wrote.");
    return QStringLiteral("The last lines of Vimsel's own log. Never what you said or wrote.");
}

void UpdatesSectionModel::check()
{
    if (canCheck())
        m_updater->checkForUpdates();
}

void UpdatesSectionModel::relaunch()
{
    if (updates())
        m_updater->installNow();
}

void UpdatesSectionModel::sendDiagnostics()
{
    if (sending() || !m_send)
        return;
    m_note = QStringLiteral("Sending…");
    Q_EMIT changed();
    runSend(this, m_send);
}

QCoro::Task<> UpdatesSectionModel::runSend(QPointer<UpdatesSectionModel> self, Send send)
{
    const SendResult result = co_await send();
    if (!self)
        co_return;
    self->m_note = result.message;
    Q_EMIT self->changed();
}

} // namespace vimsel
