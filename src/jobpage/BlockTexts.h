#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace vimsel {

// "passed", or what is left: "3d 4h", "2h 15m", "1m" to "59m".
QString countdownText(const QDateTime& target, const QDateTime& now);
// "airplane", "tram", "ticket" or "calendar" by a ticket's kind.
QString ticketSymbol(const QString& kind);
// A link's host without a leading "www." in any letter case; a host that
// mixes scripts in its ASCII ("xn--") form.
QString linkHost(const QUrl& url);
// The whole link as shown, its host as linkHost() shows it.
QString linkAddress(const QUrl& url);
// A mailto link (RFC 6068): the recipients keep "@" and ",", subject and
// body encode every character but the unreserved ones.
QUrl mailtoLink(const QString& to, const QString& subject, const QString& body);
// "Morning paper · " and the day, in the locale's words, upper-cased.
QString mastheadKicker(const QString& dayText);

} // namespace vimsel
