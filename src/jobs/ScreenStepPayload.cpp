#include "jobs/ScreenStepPayload.h"

#include "jobs/CollapseWhitespace.h"
#include "kit/Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace vimsel {

std::optional<ScreenStepPayload> ScreenStepPayload::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue ask = object.value(u"ask");
    const QJsonValue why = object.value(u"why");
    if (!ask.isString() || !why.isString())
        return std::nullopt;
    ScreenStepPayload payload{Graphemes::left(collapseWhitespace(ask.toString()), textLimit),
                              Graphemes::left(collapseWhitespace(why.toString()), textLimit)};
    if (payload.ask.isEmpty())
        return std::nullopt;
    return payload;
}

bool isRiskyScreenStep(const QString& ask)
{
    static const QSet<QString> words{
        "send",        "sends",       "sending",   "email",       "reply",     "post",      "posts",
        "publish",     "tweet",       "share",     "submit",      "submits",   "pay",       "pays",
        "payment",     "buy",         "purchase",  "order",       "checkout",  "subscribe", "donate",
        "transfer",    "wire",        "delete",    "deletes",     "remove",    "erase",     "trash",
        "discard",     "uninstall",   "format",    "reset",       "password",  "passcode",  "login",
        "logon",       "signin",      "signup",    "sign",        "authenticate", "oauth", "credentials",
        "authorize",   "authorise",   "approve",   "confirm",     "accept",    "agree",     "allow",
        "grant",       "permission",  "permissions", "install",   "unsubscribe", "cancel",  "card",
        "billing",     "bank",        "attach",    "attachment",  "upload",    "uploads",   "import",
        "export",      "download"};
    static const QStringList phrases{" log in ",  " log into ", " log on ",      " log out ",
                                     " opt in ",  " check out ", " place order ", " turn off "};
    QStringList pieces;
    QString piece;
    const QList<uint> points = ask.toLower().toUcs4();
    for (const uint point : points) {
        if (QChar::isLetter(char32_t(point))) {
            piece += QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1);
        } else if (!piece.isEmpty()) {
            pieces.append(std::exchange(piece, QString()));
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    for (const QString& word : std::as_const(pieces)) {
        if (words.contains(word))
            return true;
    }
    const QString joined = u' ' + pieces.join(u' ') + u' ';
    for (const QString& phrase : phrases) {
        if (joined.contains(phrase))
            return true;
    }
    return false;
}

} // namespace vimsel
