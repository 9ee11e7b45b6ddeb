/*
 * Derives lookups and lists from the virtual helpers(), so a concrete store supplies the list and
 * the results here follow its order. Nothing is cached: a call sees the list as it is at that
 * moment.
 */
#include "helpers/api/HelperStore.h"

#include "store/Preferences.h"

#include <QRegularExpression>
#include <QVariant>

namespace vimsel {

namespace {

// Folds each run of whitespace, line breaks included, into one space, so a name or role can't
// break the one line per helper that roster() promises.
QString oneLine(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

} // namespace

std::optional<Helper> HelperStore::helper(const QUuid& id) const
{
    for (const Helper& helper : helpers())
        if (helper.id == id)
            return helper;
    return std::nullopt;
}

QString HelperStore::roster() const
{
    QStringList lines;
    for (const Helper& helper : helpers())
        lines.append(oneLine(helper.name) + QStringLiteral(" \u2014 ") + oneLine(helper.role));
    return lines.join(u'\n');
}

QStringList HelperStore::names() const
{
    QStringList names;
    for (const Helper& helper : helpers())
        names.append(helper.name);
    return names;
}

QList<Helper> HelperStore::pinnedHelpers() const
{
    QList<Helper> pinned;
    for (const Helper& helper : helpers()) {
        // Pinned helpers past railLimit are left out, so stored order decides which ones the rail
        // gets.
        if (helper.pinned && pinned.size() < railLimit)
            pinned.append(helper);
    }
    return pinned;
}

bool HelperStore::dockEnabled(const Preferences& preferences)
{
    return preferences.boolValue(QStringLiteral("helperDock"), true);
}

} // namespace vimsel
