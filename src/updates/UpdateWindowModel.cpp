#include "updates/UpdateWindowModel.h"

#include "kit/BrandFonts.h"
#include "store/DiagnosticLog.h"
#include "updates/UpdateTexts.h"

#include <QLocale>
#include <QVariantMap>

#include <cmath>

namespace vimsel {

namespace {

using Kind = UpdateMoment::Kind;

const QString relaunchNote = QStringLiteral("Vimsel relaunches on its own when the install is done.");

QVariantMap button(const QString& label, const char* style, const char* action)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("style"), QString::fromLatin1(style)},
            {QStringLiteral("action"), QString::fromLatin1(action)}};
}

} // namespace

UpdateWindowModel::UpdateWindowModel(UpdateFlow& flow, Services services, QObject* parent)
    : QObject(parent)
    , m_flow(flow)
    , m_services(std::move(services))
{
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTime(); };
    connect(&m_flow, &UpdateFlow::momentChanged, this, &UpdateWindowModel::changed);
    connect(&m_flow, &UpdateFlow::changed, this, &UpdateWindowModel::changed);
}

const UpdateRelease* UpdateWindowModel::release() const
{
    const auto& moment = m_flow.moment();
    return moment && moment->release ? &*moment->release : nullptr;
}

QString UpdateWindowModel::page() const
{
    const auto& moment = m_flow.moment();
    if (!moment)
        return QStringLiteral("none");
    return moment->showsRelease() ? QStringLiteral("release") : QStringLiteral("short");
}

int UpdateWindowModel::pageWidth() const
{
    const auto& moment = m_flow.moment();
    return moment && moment->showsRelease() ? releaseWidth : shortWidth;
}

QString UpdateWindowModel::title() const
{
    const auto& moment = m_flow.moment();
    if (!moment)
        return {};
    switch (moment->kind) {
    case Kind::found:
    case Kind::downloading:
    case Kind::installing: return QStringLiteral("Vimsel ") + moment->release->version + QStringLiteral(" is ready.");
    case Kind::upToDate: return QStringLiteral("You're up to date.");
    case Kind::newestForThisMac: return QStringLiteral("You're on the newest Vimsel for this computer.");
    case Kind::checkFailed: return QStringLiteral("Couldn't check for updates.");
    case Kind::installFailed:
        return moment->release ? QStringLiteral("Vimsel ") + moment->release->version + QStringLiteral(" didn't install.")
                               : QStringLiteral("The update didn't install.");
    case Kind::checking: return QStringLiteral("Checking for updates\u2026");
    }
    return {};
}

QString UpdateWindowModel::subtitle() const
{
    const auto& moment = m_flow.moment();
    if (!moment)
        return {};
    const QString installed = m_services.versionText ? m_services.versionText() : QString();
    switch (moment->kind) {
    case Kind::found:
    case Kind::downloading:
    case Kind::installing: {
        const UpdateRelease& shown = *moment->release;
        QString text = QStringLiteral("You have ") + installed + QStringLiteral(". This is ") + shown.versionLabel();
        if (shown.date)
            text += QStringLiteral(", released ") +
                    QLocale(QStringLiteral("en_GB")).toString(shown.date->toLocalTime().date(), QStringLiteral("d MMM yyyy"));
        return text + QLatin1Char('.');
    }
    case Kind::upToDate:
        return QStringLiteral("Vimsel ") + installed + QStringLiteral(" is the newest version. Checked ") +
               relativeCheckTime(moment->checked, m_services.now()) + QLatin1Char('.');
    case Kind::checking:
        return QStringLiteral("Asking ") + m_flow.host() + QStringLiteral(" for the newest version.");
    case Kind::newestForThisMac:
    case Kind::checkFailed:
    case Kind::installFailed: return moment->text;
    }
    return {};
}

QString UpdateWindowModel::notesSummary() const
{
    const UpdateRelease* shown = release();
    if (!shown || !shown->notes || !shown->notes->summary || !m_flow.moment()->showsRelease())
        return {};
    return *shown->notes->summary;
}

QVariantList UpdateWindowModel::notesSections() const
{
    const UpdateRelease* shown = release();
    QVariantList sections;
    if (!shown || !shown->notes || !m_flow.moment()->showsRelease())
        return sections;
    for (const ReleaseNotes::Section& section : shown->notes->sections) {
        sections.append(QVariantMap{{QStringLiteral("title"), section.title.toUpper()},
                                    {QStringLiteral("items"), section.items}});
    }
    return sections;
}

QString UpdateWindowModel::notesEmptyText() const
{
    const UpdateRelease* shown = release();
    if (!shown || !m_flow.moment()->showsRelease())
        return {};
    const QString failed = QStringLiteral("The notes for this version didn't load. It installs the same way.");
    if (!shown->notes)
        return shown->notesFailed ? failed : QStringLiteral("Loading what changed\u2026");
    if (!shown->notes->summary && shown->notes->sections.isEmpty())
        return shown->notesFailed ? failed : QStringLiteral("No notes came with this version.");
    return {};
}

bool UpdateWindowModel::notesScroll() const
{
    const UpdateRelease* shown = release();
    return shown && shown->notes && shown->notes->itemCount() > scrollAfterItems;
}

bool UpdateWindowModel::showsToggle() const
{
    const auto& moment = m_flow.moment();
    return moment && moment->kind == Kind::found && !moment->downloaded && !moment->release->informationOnly &&
           m_flow.showsAutomaticToggle;
}

bool UpdateWindowModel::toggleOn() const
{
    return m_services.automaticDownloads && m_services.automaticDownloads();
}

void UpdateWindowModel::setToggle(bool on)
{
    if (hookFilled(bool(m_services.setAutomaticDownloads), "updates: update window model", "set automatic downloads"))
        m_services.setAutomaticDownloads(on);
    Q_EMIT m_flow.changed();
}

bool UpdateWindowModel::showsProgress() const
{
    const auto& moment = m_flow.moment();
    return moment && moment->inProgress();
}

QString UpdateWindowModel::progressLabel() const
{
    const auto& moment = m_flow.moment();
    if (!moment || !moment->inProgress())
        return {};
    if (moment->kind == Kind::installing)
        return QStringLiteral("Installing ") + moment->release->version + QStringLiteral("\u2026");
    QString label = QStringLiteral("Downloading ") + moment->release->version;
    if (moment->fraction)
        label += QStringLiteral(" \u00B7 ") + percentText(*moment->fraction);
    return label;
}

double UpdateWindowModel::fill(std::optional<double> fraction)
{
    if (!fraction || std::isnan(*fraction))
        return 0.02;
    if (*fraction >= 1)
        return 1;
    return std::max(0.02, *fraction);
}

double UpdateWindowModel::progressFill() const
{
    const auto& moment = m_flow.moment();
    if (!moment || !moment->inProgress())
        return 0;
    if (moment->kind == Kind::installing)
        return fill(moment->fraction.value_or(1.0));
    return fill(moment->fraction);
}

QString UpdateWindowModel::progressValue() const
{
    const auto& moment = m_flow.moment();
    if (!moment || !moment->inProgress())
        return {};
    const std::optional<double> fraction =
        moment->kind == Kind::installing ? std::optional<double>(moment->fraction.value_or(1.0)) : moment->fraction;
    return fraction ? percentText(*fraction) : QString();
}

QString UpdateWindowModel::progressNote() const
{
    const auto& moment = m_flow.moment();
    if (!moment || !moment->inProgress())
        return {};
    if (moment->kind == Kind::downloading && moment->left && !moment->left->isEmpty())
        return *moment->left + QLatin1Char(' ') + relaunchNote;
    return relaunchNote;
}

bool UpdateWindowModel::progressCancels() const
{
    const auto& moment = m_flow.moment();
    return moment && moment->kind == Kind::downloading;
}

bool UpdateWindowModel::problem() const
{
    const auto& moment = m_flow.moment();
    return moment && (moment->kind == Kind::checkFailed || moment->kind == Kind::installFailed);
}

QVariantList UpdateWindowModel::buttons() const
{
    const auto& moment = m_flow.moment();
    if (!moment)
        return {};
    switch (moment->kind) {
    case Kind::found: {
        QVariantList row{button(QStringLiteral("Skip this version"), "secondary", "skip"),
                         button(QStringLiteral("Remind me tomorrow"), "secondary", "remind")};
        if (moment->release->informationOnly)
            row.append(button(QStringLiteral("Open the download page"), "brand", "openInfo"));
        else
            row.append(button(QStringLiteral("Install and relaunch"), "brand", "install"));
        return row;
    }
    case Kind::checkFailed: return {button(QStringLiteral("Try again"), "brand", "tryAgain")};
    case Kind::installFailed:
        return {button(QStringLiteral("Later"), "secondary", "close"),
                button(QStringLiteral("Download again"), "brand", "downloadAgain")};
    case Kind::checking: return {button(QStringLiteral("Cancel"), "secondary", "cancelCheck")};
    case Kind::downloading:
    case Kind::installing:
    case Kind::upToDate:
    case Kind::newestForThisMac: return {};
    }
    return {};
}

QString UpdateWindowModel::headlineFamily() const
{
    return QString::fromLatin1(brandFontsRegistered() ? brandFamily : interfaceFamily);
}

void UpdateWindowModel::act(const QString& action)
{
    const std::pair<const char*, UpdateFlow::Action*> actions[] = {
        {"install", &m_flow.onInstall},         {"skip", &m_flow.onSkip},
        {"remind", &m_flow.onRemind},           {"cancelDownload", &m_flow.onCancelDownload},
        {"cancelCheck", &m_flow.onCancelCheck}, {"tryAgain", &m_flow.onTryAgain},
        {"downloadAgain", &m_flow.onDownloadAgain}, {"openInfo", &m_flow.onOpenInfo},
        {"close", &m_flow.onClose},
    };
    for (const auto& [name, closure] : actions) {
        if (action == QLatin1String(name)) {
            // A copy: the action may replace the flow's closures.
            const UpdateFlow::Action run = *closure;
            if (run)
                run();
            return;
        }
    }
}

} // namespace vimsel
