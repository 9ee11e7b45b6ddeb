#include "settingsui/SettingsSidebarModel.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/Utf16Cut.h"
#include "settingsui/SettingsSearch.h"
#include "settingsui/api/SetupAccess.h"

#include <QPointer>
#include <QVariantMap>

namespace vimsel {

SettingsSidebarModel::SettingsSidebarModel(SettingsNavigation& navigation, CloudService* cloud, SetupAccess* access,
                                           QObject* parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_cloud(cloud)
    , m_access(access)
{
    connect(&navigation, &SettingsNavigation::tabChanged, this, &SettingsSidebarModel::resultsChanged);
    if (cloud)
        connect(cloud, &CloudService::accountChanged, this, &SettingsSidebarModel::accountChanged);
    if (access) {
        m_needsYou = access->needsYou();
        // The first read may still be under way: its answer counts at once.
        QPointer<SettingsSidebarModel> self(this);
        access->refresh([self] {
            if (self)
                self->recount();
        });
    }
    if (access) {
        m_watch = access->watch([self = QPointer<SettingsSidebarModel>(this)] {
            if (self)
                self->tick();
        });
    }
}

void SettingsSidebarModel::setQuery(const QString& text)
{
    const QString query = Utf16Cut::prefix(text, queryLimit);
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT resultsChanged();
}

QVariantList SettingsSidebarModel::results() const
{
    QVariantList groups;
    for (const SettingsNavigation::Group& group : SettingsSearch::results(m_query)) {
        QVariantList pages;
        for (const SettingsNavigation::Tab tab : group.tabs) {
            pages << QVariantMap{{QStringLiteral("tab"), SettingsNavigation::rawValue(tab)},
                                 {QStringLiteral("title"), SettingsNavigation::title(tab)},
                                 {QStringLiteral("symbol"), SettingsNavigation::symbol(tab)}};
        }
        groups << QVariantMap{{QStringLiteral("label"), group.label.toUpper()}, {QStringLiteral("pages"), pages}};
    }
    return groups;
}

QString SettingsSidebarModel::nothing() const
{
    return SettingsSearch::first(m_query) ? QString() : SettingsSearch::nothing(m_query);
}

QString SettingsSidebarModel::hovered() const
{
    return m_hovered ? SettingsNavigation::rawValue(*m_hovered) : QString();
}

QString SettingsSidebarModel::badgeLabel() const
{
    return QString::number(m_needsYou) + QStringLiteral(" permission") +
           (m_needsYou == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" need you");
}

bool SettingsSidebarModel::signedIn() const
{
    return m_cloud && m_cloud->hasAccount();
}

QString SettingsSidebarModel::avatarLetter() const
{
    const QString email = signedIn() ? m_cloud->accountEmail() : QString();
    return Graphemes::left(email, 1).toUpper();
}

QString SettingsSidebarModel::accountLine() const
{
    return signedIn() ? m_cloud->accountEmail() : QStringLiteral("Sign in to Vimsel");
}

QString SettingsSidebarModel::accountDetail() const
{
    return signedIn() ? QString() : QStringLiteral("Signed out");
}

void SettingsSidebarModel::pick(const QString& tab)
{
    if (const std::optional<SettingsNavigation::Tab> page = SettingsNavigation::fromRawValue(tab))
        m_navigation.setTab(*page);
}

void SettingsSidebarModel::submit()
{
    if (const std::optional<SettingsNavigation::Tab> page = SettingsSearch::first(m_query))
        m_navigation.setTab(*page);
}

void SettingsSidebarModel::enter(const QString& tab)
{
    const std::optional<SettingsNavigation::Tab> page = SettingsNavigation::fromRawValue(tab);
    if (!page || page == m_hovered)
        return;
    m_hovered = page;
    Q_EMIT hoveredChanged();
}

void SettingsSidebarModel::leave(const QString& tab)
{
    // A late exit never clears a newer hover.
    if (!m_hovered || SettingsNavigation::fromRawValue(tab) != m_hovered)
        return;
    m_hovered.reset();
    Q_EMIT hoveredChanged();
}

void SettingsSidebarModel::tick()
{
    if (!m_access)
        return;
    recount();
    QPointer<SettingsSidebarModel> self(this);
    m_access->refresh([self] {
        if (self)
            self->recount();
    });
}

void SettingsSidebarModel::recount()
{
    const int count = m_access->needsYou();
    if (count == m_needsYou)
        return;
    m_needsYou = count;
    Q_EMIT needsYouChanged();
}

} // namespace vimsel
