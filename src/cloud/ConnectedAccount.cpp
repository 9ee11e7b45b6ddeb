#include "cloud/ConnectedAccount.h"

#include "cloud/ConnectedApp.h"
#include "cloud/WholeMatch.h"
#include "kit/Graphemes.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

std::optional<QString> cutString(const QJsonValue& value, qsizetype count)
{
    if (!value.isString())
        return std::nullopt;
    return Graphemes::left(value.toString(), count);
}

} // namespace

std::optional<ConnectedAccount> ConnectedAccount::fromJson(const QJsonObject& object)
{
    const QString id = object.value(QLatin1String("id")).toString();
    const QString slug = object.value(QLatin1String("slug")).toString();
    if (!isValidID(id) || !ConnectedApp::isValidSlug(slug))
        return std::nullopt;
    ConnectedAccount account;
    account.id = id;
    account.slug = slug;
    const QJsonValue name = object.value(QLatin1String("name"));
    account.name = Graphemes::left(name.isString() ? name.toString() : slug, 60);
    account.alias = cutString(object.value(QLatin1String("alias")), 40);
    account.displayName = cutString(object.value(QLatin1String("display_name")), 120);
    account.status = Graphemes::left(object.value(QLatin1String("status")).toString(), 20).toUpper();
    const QJsonValue created = object.value(QLatin1String("created_at"));
    if (created.isString())
        account.createdAt = readInternetDate(created.toString());
    return account;
}

bool ConnectedAccount::isValidID(const QString& id)
{
    return matchesWhole(id, QStringLiteral("[A-Za-z0-9_-]{1,80}"));
}

std::optional<QDateTime> ConnectedAccount::readInternetDate(const QString& text)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(
            QStringLiteral("([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})(?:\\.([0-9]{1,9}))?"
                           "(Z|[+-][0-9]{2}:[0-9]{2})")),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Qt reads at most milliseconds; finer digits are dropped.
    QString normalised = match.captured(1);
    if (match.hasCaptured(2))
        normalised += QLatin1Char('.') + match.captured(2).left(3).leftJustified(3, QLatin1Char('0'));
    normalised += match.captured(3);
    const QDateTime date = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

} // namespace vimsel
