#pragma once

#include "platform/FrontApps.h"
#include "store/Skill.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vimsel {

struct Settings;

namespace platform {
class AccessibilityTree;
}

// The guidance of the skills that fit the application in front (and the
// site in a front browser) for one use: at most three, specific ones first.
// The site is read on a pool thread and awaited: it costs at most one
// accessibility time-out, and only for a known browser. The tree and the
// front apps outlive the calls.
class SkillGuidance {
public:
    static constexpr int picks = 3;
    static constexpr qsizetype textLimit = 4000;
    static constexpr double siteBudget = 0.2;
    // The most elements of a browser window read for its site.
    static constexpr int siteElements = 300;

    // `budget`: seconds the site's walk may take.
    SkillGuidance(platform::AccessibilityTree& accessibility, platform::FrontApps& frontApps,
                  double budget = siteBudget);

    // For `appID` (the front application when none); "" when no skill applies.
    QCoro::Task<QString> guidance(Skill::Use use, std::optional<QString> appID, Settings settings) const;
    // The host of the page in the application's focused window; none for an
    // application that is not a known browser.
    QCoro::Task<std::optional<QString>> currentSite(std::optional<platform::FrontApps::App> app) const;

    // The host of a page address with every "www." removed; none without one.
    static std::optional<QString> siteOf(const QString& url);
    // The enabled skills for the use that are general or fit the app or
    // site, specific ones first, at most three.
    static QList<Skill> chosen(Skill::Use use, const std::optional<QString>& appID, const std::optional<QString>& site,
                               const QList<Skill>& skills);
    // Their entries, joined and cut to 4,000 characters.
    static QString text(const QList<Skill>& chosen);
    static bool matchesSite(const Skill& skill, const QString& site);

private:
    platform::AccessibilityTree& m_accessibility;
    platform::FrontApps& m_frontApps;
    double m_budget;
};

} // namespace vimsel
