#include "settingsui/RunningAppChoices.h"

#include "kit/SettingsKit.h"
#include "platform/WindowList.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace vimsel {

QList<SkillEditorModel::AppChoice> runningAppChoices(platform::WindowList& windows, const QSet<QString>& excluding)
{
    const qint64 self = QCoreApplication::applicationPid();
    QSet<QString> seen = excluding;
    QList<SkillEditorModel::AppChoice> choices;
    for (const platform::WindowList::Client& client : windows.clients().clients) {
        if (client.appID.isEmpty() || client.pid == self || seen.contains(client.appID))
            continue;
        seen.insert(client.appID);
        choices.append({client.appID, SettingsKit::appDisplayName(client.appID)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(choices.begin(), choices.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return choices;
}

} // namespace vimsel
