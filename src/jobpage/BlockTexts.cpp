#include "jobpage/BlockTexts.h"

#include <optional>

namespace vimsel {

QString countdownText(const QDateTime& target, const QDateTime& now)
{
    const qint64 seconds = now.secsTo(target);
    if (seconds <= 0)
        return QStringLiteral("passed");
    const qint64 minutes = seconds / 60;
    const qint64 c = std::max<qint64>(minutes, 1);
    if (minutes >= 1440)
        return QStringLiteral("%1d %2h").arg(c / 1440).arg((c % 1440) / 60);
    if (c % 1440 >= 60)
        return QStringLiteral("%1h %2m").arg((c % 1440) / 60).arg(c % 60);
    return QStringLiteral("%1m").arg(c);
}

QString ticketSymbol(const QString& kind)
{
    const QString lower = kind.toLower();
    if (lower.contains(QLatin1String("flight")))
        return QStringLiteral("airplane");
    if (lower.contains(QLatin1String("train")))
        return QStringLiteral("tram");
    if (lower.contains(QLatin1String("event")))
        return QStringLiteral("ticket");
    return QStringLiteral("calendar");
}

namespace {

// Letters of more than one script (Cyrillic labels under ".com"): a look-alike
// of another name, shown by its ASCII form.
bool mixesScripts(const QString& host)
{
    std::optional<QChar::Script> seen;
    for (const char32_t point : host.toUcs4()) {
        const QChar::Script script = QChar::script(point);
        if (script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
            continue;
        if (seen && *seen != script)
            return true;
        seen = script;
    }
    return false;
}

} // namespace

QString linkHost(const QUrl& url)
{
    const QString host = mixesScripts(url.host()) ? url.host(QUrl::FullyEncoded) : url.host();
    return host.left(4).toLower() == u"www." ? host.mid(4) : host;
}

QString linkAddress(const QUrl& url)
{
    return mixesScripts(url.host()) ? url.toString(QUrl::EncodeUnicode) : url.toString();
}

QUrl mailtoLink(const QString& to, const QString& subject, const QString& body)
{
    // Every reserved character of a value is encoded; the recipients keep
    // the address characters RFC 6068 allows there.
    const QByteArray recipients = QUrl::toPercentEncoding(to, "@,");
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded("mailto:" + recipients + '?' + query, QUrl::StrictMode);
}

QString mastheadKicker(const QString& dayText)
{
    return (QStringLiteral("Morning paper \u00b7 ") + dayText).toUpper();
}

} // namespace vimsel
