/*
 * Builds the entries of an "Add app…" menu from the open windows. runningAppChoices gives each
 * window an application id, drops windows that don't qualify, repeats and excluded applications,
 * then sorts the rest by name. appChoicesVariant turns that list into maps QML can read.
 */
#include "settingsui/RunningAppChoices.h"

#include "kit/DesktopApps.h"
#include "platform/WindowList.h"

#include <QCollator>
#include <QCoreApplication>
#include <QVariantMap>

#include <algorithm>

namespace vimsel {

namespace {

QString appIDOf(const platform::WindowList::Client& client)
{
    if (!client.toolkitID.isEmpty())
        return client.toolkitID;
    if (const std::optional<DesktopEntry> entry = DesktopApps::forWindowClass(client.appID))
        return entry->id;
    // This can be empty when the window names no class; the caller skips such a window.
    return client.appID;
}

bool excluded(const QString& id, const QStringList& excluding)
{
    // Goes through isApp and not plain equality, as a held id may be written in another form than
    // `id`.
    return std::any_of(excluding.cbegin(), excluding.cend(),
                       [&id](const QString& held) { return DesktopApps::isApp(id, held); });
}

} // namespace

QList<AppChoice> runningAppChoices(platform::WindowList& windows, const QStringList& excluding)
{
    const qint64 self = QCoreApplication::applicationPid();
    QList<AppChoice> choices;
    for (const platform::WindowList::Client& client : windows.clients().clients) {
        const QString id = appIDOf(client);
        if (!client.taskbar || client.pid == self || id.isEmpty())
            continue;
        // Two windows of one application share an id, so only the first adds a choice.
        const bool seen = std::any_of(choices.cbegin(), choices.cend(),
                                      [&id](const AppChoice& choice) { return choice.id == id; });
        if (seen || excluded(id, excluding))
            continue;
        choices.append({id, DesktopApps::displayName(id)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case, such as "files" and "Files", compare equal, and the stable
    // sort keeps them in window order.
    std::stable_sort(choices.begin(), choices.end(), [&collator](const AppChoice& a, const AppChoice& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return choices;
}

QVariantList appChoicesVariant(const QList<AppChoice>& choices)
{
    QVariantList out;
    for (const AppChoice& choice : choices)
        out << QVariantMap{{QStringLiteral("id"), choice.id}, {QStringLiteral("name"), choice.name}};
    return out;
}

} // namespace vimsel
