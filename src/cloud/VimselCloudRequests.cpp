// AI completion, assistant memory, the skills library and connected apps.
#include "cloud/VimselCloud.h"

#include "kit/Graphemes.h"
#include "store/JsonCoding.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QPointer>
#include <QUuid>

namespace vimsel {

namespace {

// The objects of an array member, looking at no more than `limit`; empty
// when the member is not an array of objects.
QList<QJsonObject> objectArray(const QJsonObject& reply, const char* key, qsizetype limit)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    if (!value.isArray())
        return {};
    QList<QJsonObject> out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return {};
        // Elements past the limit are dropped but still checked: with a limit of 500 and 501
        // elements, a last one that is not an object empties the result.
        if (out.size() < limit)
            out.append(element.toObject());
    }
    return out;
}

// A record that does not decode is skipped and the others keep their order, whereas in
// objectArray() a single element of the wrong type costs the whole list.
template <typename Record>
QList<Record> decodeEach(const QList<QJsonObject>& objects)
{
    QList<Record> out;
    for (const QJsonObject& object : objects) {
        if (std::optional<Record> record = Record::fromJson(object))
            out.append(std::move(*record));
    }
    return out;
}

// Only builds a value and leaves the session alone, which suits the rawRequest() callers. A
// missing or non-string "error" gives an empty message.
CloudFailure statusFailure(int status, const QJsonObject& reply)
{
    const QJsonValue error = reply.value(QLatin1String("error"));
    return CloudFailure::server(status, error.isString() ? error.toString() : QString());
}

} // namespace

QCoro::Task<CloudResult<QString>> VimselCloud::complete(CompletionRequest request)
{
    // Built now: later changes to the caller's connectors do not matter.
    CloudResult<QJsonObject> reply = co_await call("POST", QStringLiteral("/v1/ai/complete"), 180, request.body());
    if (!reply)
        co_return reply.error();
    // A missing or non-string text is a failure, but an empty string passes as a valid completion.
    const QJsonValue text = reply->value(QLatin1String("text"));
    if (!text.isString())
        co_return CloudFailure::server(500, QStringLiteral("empty reply"));
    co_return text.toString();
}

QCoro::Task<CloudResult<CloudMemory>> VimselCloud::fetchMemory()
{
    // Sent with rawRequest(), so the status is judged here: a 401 is handed to the caller as
    // signedOut without ending the session.
    CloudResult<RawReply> answer = co_await rawRequest("GET", QStringLiteral("/v1/memory"), std::nullopt);
    if (!answer)
        co_return answer.error();
    if (answer->status == 200)
        co_return CloudMemory::fromJson(answer->reply);
    if (answer->status == 401)
        co_return CloudFailure::signedOut();
    co_return statusFailure(answer->status, answer->reply);
}

// `baseVersion` tells the server which version the edit started from. A 409 counts as a successful
// call with a conflict result, so the caller receives the server's memory and can settle the
// difference.
QCoro::Task<CloudResult<MemoryPut>> VimselCloud::putMemory(CloudMemory memory, qint64 baseVersion)
{
    const QJsonObject body{{"base_version", baseVersion},
                           {"profile", memory.profile},
                           {"project", memory.project},
                           {"thread", memory.thread}};
    CloudResult<RawReply> answer = co_await rawRequest("PUT", QStringLiteral("/v1/memory"), body);
    if (!answer)
        co_return answer.error();
    const int status = answer->status;
    // When the reply has no "memory" object, toObject() gives an empty one, and that is what
    // fromJson() decodes.
    if (status == 409)
        co_return MemoryPut::conflict(CloudMemory::fromJson(answer->reply.value(QLatin1String("memory")).toObject()));
    if (status == 401)
        co_return CloudFailure::signedOut();
    if (status != 200)
        co_return statusFailure(status, answer->reply);
    // Without a readable version in the reply the next number is assumed: a put based on version 7
    // is reported as stored at 8.
    const std::optional<qint64> version = json::readInt64(answer->reply.value(QLatin1String("version")));
    co_return MemoryPut::stored(version.value_or(baseVersion + 1));
}

QCoro::Task<CloudResult<QList<LibrarySkill>>> VimselCloud::skills()
{
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/skills"), 30, std::nullopt);
    if (!reply)
        co_return reply.error();
    co_return decodeEach<LibrarySkill>(objectArray(reply.value(), "items", 500));
}

QCoro::Task<CloudResult<Skill>> VimselCloud::skill(QString slug)
{
    // The slug becomes part of the request path below, so it is checked before the address is
    // built.
    if (!LibrarySkill::isValidSlug(slug))
        co_return CloudFailure::server(400, QStringLiteral("bad skill"));
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/skills/") + slug, 30, std::nullopt);
    if (!reply)
        co_return reply.error();
    const QJsonValue name = reply->value(QLatin1String("name"));
    const QJsonValue content = reply->value(QLatin1String("content"));
    // An empty name is accepted, but empty content is not, since the content becomes the skill's
    // instructions.
    if (!name.isString() || !content.isString() || content.toString().isEmpty())
        co_return CloudFailure::server(500, QStringLiteral("empty skill"));
    Skill skill;
    // Each fetch makes a new id, so fetching the same slug twice gives two skills with different
    // ids.
    skill.id = QUuid::createUuid();
    // Text that is too long is cut, not refused: a name of 100 graphemes keeps its first 80. A
    // missing summary simply becomes an empty string.
    skill.name = Graphemes::left(name.toString(), 80);
    skill.summary = Graphemes::left(reply->value(QLatin1String("summary")).toString(), 200);
    skill.instructions = Graphemes::left(content.toString(), 60000);
    skill.apps = stringList(QStringLiteral("apps"), reply.value());
    skill.sites = stringList(QStringLiteral("sites"), reply.value());
    skill.uses = {Skill::Use::talk, Skill::Use::agent};
    skill.enabled = true;
    skill.builtIn = false;
    co_return skill;
}

QCoro::Task<CloudResult<QList<ConnectedApp>>> VimselCloud::appsCatalog()
{
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/apps/catalog"), 40, std::nullopt);
    if (!reply)
        co_return reply.error();
    co_return decodeEach<ConnectedApp>(objectArray(reply.value(), "apps", 600));
}

QCoro::Task<CloudResult<QList<ConnectedAccount>>> VimselCloud::fetchAppAccounts()
{
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/apps/accounts"), 30, std::nullopt);
    if (!reply)
        co_return reply.error();
    co_return decodeEach<ConnectedAccount>(objectArray(reply.value(), "accounts", 1000));
}

// Makes the server start a connection and returns the link on which the user signs in to the app.
// Failures found on this side carry status 0, as no HTTP status stands behind them.
QCoro::Task<CloudResult<AppConnection>> VimselCloud::connectApp(QString slug, std::optional<QString> alias,
                                                                std::optional<QString> replacing)
{
    if (!ConnectedApp::isValidSlug(slug))
        co_return CloudFailure::server(0, QStringLiteral("Unknown app"));
    QJsonObject body{{"slug", slug}};
    // An absent or empty alias is left out of the body, and a longer one is cut to 40 graphemes.
    if (alias && !alias->isEmpty())
        body.insert(QLatin1String("alias"), Graphemes::left(*alias, 40));
    // A malformed `replacing` id does not stop the request; it is sent without the "replace"
    // member.
    if (replacing && ConnectedAccount::isValidID(*replacing))
        body.insert(QLatin1String("replace"), *replacing);
    CloudResult<QJsonObject> reply = co_await call("POST", QStringLiteral("/v1/apps/connect"), 40, body);
    if (!reply)
        co_return reply.error();

    const QJsonValue link = reply->value(QLatin1String("url"));
    // Strict parsing does not repair a malformed link, and the test below also wants https and a
    // host, so a relative or plain http link is refused. A member that is not a string parses as
    // an empty address and fails as well.
    const QUrl url(link.toString(), QUrl::StrictMode);
    if (!link.isString() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        co_return CloudFailure::server(0, QStringLiteral("Vimsel Cloud didn't return a sign-in link"));
    AppConnection connection{url, std::nullopt};
    // The account id is optional: when it is missing or malformed the link is still returned, with
    // accountID left empty.
    const QJsonValue accountID = reply->value(QLatin1String("account_id"));
    if (accountID.isString() && ConnectedAccount::isValidID(accountID.toString()))
        connection.accountID = accountID.toString();
    co_return connection;
}

QCoro::Task<CloudResult<void>> VimselCloud::disconnectApp(QString id)
{
    // The id is appended to the path of a DELETE request, so a malformed one must be stopped
    // before the address is built.
    if (!ConnectedAccount::isValidID(id))
        co_return CloudFailure::server(0, QStringLiteral("Bad account id"));
    CloudResult<QJsonObject> reply =
        co_await call("DELETE", QStringLiteral("/v1/apps/accounts/") + id, 30, std::nullopt);
    if (!reply)
        co_return reply.error();
    co_return {};
}

QCoro::Task<CloudResult<void>> VimselCloud::saveAppSettings(bool writes)
{
    QPointer<VimselCloud> self(this);
    const QJsonObject body{{"writes", writes}};
    CloudResult<QJsonObject> reply = co_await call("POST", QStringLiteral("/v1/apps/settings"), 40, body);
    if (!self)
        co_return TransportError::cancelled();
    if (!reply)
        co_return reply.error();
    // Works on a copy of the account as it stands after the wait and puts it back through
    // setAccount(). If the account has been cleared meanwhile, there is nothing to update.
    if (std::optional<CloudAccount> changed = account()) {
        // The server's answer wins over the requested value: asked for true and answered false,
        // the account holds false. Without a boolean in the reply, the requested value is kept.
        changed->appsWrites = reply->value(QLatin1String("writes")).toBool(writes);
        setAccount(std::move(changed));
    }
    co_return {};
}

} // namespace vimsel
