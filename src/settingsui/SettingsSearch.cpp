#include "settingsui/SettingsSearch.h"

#include "kit/TextTrim.h"

namespace vimsel {

QList<SettingsSearch::Group> SettingsSearch::results(const QString& query)
{
    const QString text = trimmedSpaces(query);
    const auto keeps = [&text](Tab tab) {
        return text.isEmpty() || SettingsNavigation::title(tab).contains(text, Qt::CaseInsensitive) ||
               SettingsNavigation::keywords(tab).contains(text, Qt::CaseInsensitive);
    };
    QList<Group> kept;
    for (const Group& group : SettingsNavigation::groups()) {
        Group shown{group.label, {}};
        for (const Tab tab : group.tabs) {
            if (keeps(tab))
                shown.tabs << tab;
        }
        if (!shown.tabs.isEmpty())
            kept << shown;
    }
    return kept;
}

std::optional<SettingsSearch::Tab> SettingsSearch::first(const QString& query)
{
    const QList<Group> kept = results(query);
    if (kept.isEmpty())
        return std::nullopt;
    return kept.first().tabs.first();
}

QString SettingsSearch::nothing(const QString& query)
{
    return QStringLiteral("Nothing called \u201C") + query + QStringLiteral("\u201D.");
}

} // namespace vimsel
