#include "connectors/SkillGuidance.h"

#include "connectors/BuiltInSkills.h"
#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "platform/AccessibilityTree.h"
#include "platform/AppIds.h"
#include "store/DiagnosticLog.h"
#include "store/EnumCoding.h"
#include "store/Settings.h"

#include <QUrl>

#include <algorithm>

namespace vimsel {

namespace {

bool isGeneral(const Skill& skill)
{
    return skill.apps.isEmpty() && skill.sites.isEmpty();
}

bool matchesApp(const Skill& skill, const std::optional<QString>& appID)
{
    if (!appID || appID->isEmpty())
        return false;
    // A window class may differ from its desktop id in case alone ("Code").
    return std::any_of(skill.apps.cbegin(), skill.apps.cend(), [&appID](const QString& app) {
        return app.compare(*appID, Qt::CaseInsensitive) == 0 || platform::AppIds::matches(*appID, app);
    });
}

} // namespace

SkillGuidance::SkillGuidance(platform::AccessibilityTree& accessibility, platform::FrontApps& frontApps, double budget)
    : m_accessibility(accessibility)
    , m_frontApps(frontApps)
    , m_budget(budget)
{
}

std::optional<QString> SkillGuidance::siteOf(const QString& url)
{
    const QString host = QUrl(url).host();
    if (host.isEmpty())
        return std::nullopt;
    return QString(host).remove(QStringLiteral("www."));
}

QCoro::Task<std::optional<QString>> SkillGuidance::currentSite(std::optional<platform::FrontApps::App> app) const
{
    if (!app || app->pid <= 0 || !platform::AppIds::isBrowser(app->appID))
        co_return std::nullopt;
    platform::AccessibilityTree* tree = &m_accessibility;
    QCoro::Task<std::optional<QString>> reading = offMainThread<std::optional<QString>>(
        [tree, pid = app->pid, budget = m_budget] { return tree->pageAddress(pid, budget, siteElements); });
    const std::optional<QString> url = co_await std::move(reading);
    co_return url ? siteOf(*url) : std::nullopt;
}

bool SkillGuidance::matchesSite(const Skill& skill, const QString& site)
{
    const QString host = site.toLower();
    return std::any_of(skill.sites.cbegin(), skill.sites.cend(), [&host](const QString& entry) {
        return !entry.isEmpty() && (host == entry || host.endsWith(u'.' + entry));
    });
}

QList<Skill> SkillGuidance::chosen(Skill::Use use, const std::optional<QString>& appID,
                                   const std::optional<QString>& site, const QList<Skill>& skills)
{
    QList<Skill> matches;
    for (const Skill& skill : skills) {
        if (!skill.enabled || !skill.uses.contains(use))
            continue;
        if (isGeneral(skill) || matchesApp(skill, appID) || (site && matchesSite(skill, *site)))
            matches.append(skill);
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Skill& a, const Skill& b) { return !isGeneral(a) && isGeneral(b); });
    return matches.mid(0, picks);
}

QString SkillGuidance::text(const QList<Skill>& chosen)
{
    QStringList entries;
    for (const Skill& skill : chosen)
        entries.append(QStringLiteral("Skill \"") + OutsideText::line(skill.name) + QStringLiteral("\": ")
                       + skill.instructions);
    return Graphemes::left(entries.join(QStringLiteral("\n\n")), textLimit);
}

QCoro::Task<QString> SkillGuidance::guidance(Skill::Use use, std::optional<QString> appID, Settings settings) const
{
    std::optional<platform::FrontApps::App> front = m_frontApps.frontmost();
    if (appID && front && front->appID != *appID)
        front = platform::FrontApps::App{0, 0, *appID, {}};
    const std::optional<QString> app = appID ? appID : front ? std::optional<QString>(front->appID) : std::nullopt;
    const std::optional<QString> site = co_await currentSite(front);
    const QList<Skill> picked = chosen(use, app, site, BuiltInSkills::all(settings));
    if (picked.isEmpty())
        co_return QString();
    QStringList names;
    for (const Skill& skill : picked)
        names.append(skill.name);
    diagnosticLog(QStringLiteral("skills: ") + rawValue(use) + QStringLiteral(" guidance from ")
                  + names.join(QStringLiteral(", ")));
    co_return text(picked);
}

} // namespace vimsel
