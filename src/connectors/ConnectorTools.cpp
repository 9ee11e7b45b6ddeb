/*
 * Lists the tools of a connector, from memory or from its server, and picks out those that only
 * read. A call to readOnlyToolNames() starts one listing per enabled connector; each goes through
 * tools(), which consults the kept entries, then through fetch(), which takes the local or the
 * remote route. The remote route sends initialize, the initialized notification and then
 * tools/list page by page, in that order, under one shared budget of time and bytes. Errors travel
 * as exceptions up to readOnlyNames(), which turns them into flags.
 */
#include "connectors/ConnectorTools.h"

#include "connectors/BoundedReply.h"
#include "connectors/MCPAuthTokenManager.h"
#include "connectors/MCPReplyReader.h"
#include "connectors/MCPStdioProbe.h"
#include "kit/CopyOf.h"
#include "kit/TimeLimit.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>


#include <algorithm>
#include <memory>
#include <variant>

namespace vimsel {

namespace {

// Sent twice over: in the initialize parameters and as a header of every post.
const QString protocolVersion = QStringLiteral("2025-06-18");

// Replies finish inside their own signals: the client goes on the next turn
// of the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Builds a message that expects an answer. The initialized notification is built by hand in
// listTools(), because a notification carries no id.
QJsonObject request(int id, const QString& method, const QJsonObject& params)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

// The length in front keeps neighbouring fields apart: "ab" and "c" become 2:ab1:c, while "a" and
// "bc" become 1:a2:bc, so the two cannot be mistaken for each other.
void feed(QByteArray& bytes, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bytes += QByteArray::number(utf8.size()) + ':' + utf8;
}

} // namespace

const char* ConnectorTools::Failure::what() const noexcept
{
    return m_kind == Kind::invalidResponse ? "invalid MCP response" : "MCP request failed";
}

// Compared with whole words, so "list" counts and "listing" does not.
const QSet<QString>& ConnectorTools::readVerbs()
{
    static const QSet<QString> verbs{"get",   "list",     "search",   "find", "read",   "fetch", "query",
                                     "retrieve", "describe", "view", "lookup", "count", "export"};
    return verbs;
}

// Compared as prefixes of words, so "deleted" counts through "delete". A short entry reaches far:
// "settings" counts through "set".
const QSet<QString>& ConnectorTools::writeVerbs()
{
    // Besides the plain writes, verbs that run, remove or grant something.
    static const QSet<QString> verbs{
        "create", "update", "delete", "remove",  "send",    "post",   "publish",  "write",  "edit",
        "set",    "add",    "archive", "move",   "merge",   "close",  "assign",   "comment", "invite",
        "pay",    "charge", "refund", "cancel",  "transfer", "upload", "run",     "exec",   "drop",
        "purge",  "insert", "replace", "patch",  "submit",  "approve", "share",   "revoke", "deploy",
        "rename", "reset",  "import", "trigger"};
    return verbs;
}

QSet<QString> ConnectorTools::nameWords(const QString& name)
{
    // Splits camel case only where a lower-case letter or digit meets a capital. "getUserID"
    // becomes get, user, id, but "listHTTPTools" becomes list and httptools, since a run of
    // capitals is not split.
    static const QRegularExpression boundary(QStringLiteral("([a-z0-9])([A-Z])"));
    const QString spaced = QString(name).replace(boundary, QStringLiteral("\\1_\\2")).toLower();
    QSet<QString> words;
    QString word;
    for (const QChar c : spaced) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    // The last word has no separator after it to close it.
    if (!word.isEmpty())
        words.insert(word);
    return words;
}

// Hints from the server can only take the read-only mark away: a readOnlyHint of true does not
// grant it, the name still decides. A write word outweighs a read word, so "get_or_create" is not
// read-only.
bool ConnectorTools::isReadOnly(const QString& name, const std::optional<QJsonObject>& annotations)
{
    if (annotations) {
        const QJsonValue readOnly = annotations->value(QStringLiteral("readOnlyHint"));
        if (readOnly.isBool() && !readOnly.toBool())
            return false;
        const QJsonValue destructive = annotations->value(QStringLiteral("destructiveHint"));
        if (destructive.isBool() && destructive.toBool())
            return false;
    }
    const QSet<QString> words = nameWords(name);
    for (const QString& word : words) {
        for (const QString& verb : writeVerbs()) {
            if (word.startsWith(verb))
                return false;
        }
    }
    // At least one read verb is required, so a name with neither kind of verb, such as "weather",
    // counts as not read-only.
    return std::any_of(words.cbegin(), words.cend(), [](const QString& word) { return readVerbs().contains(word); });
}

ConnectorTools::Page ConnectorTools::toolsPage(const QJsonObject& reply)
{
    // One leading letter or digit plus up to 255 more characters makes the 256 of maxNameBytes.
    // The \A and \z anchors also refuse a trailing newline, which $ would let through.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9_.:/-]{0,255}\\z"));
    const QJsonValue result = reply.value(QStringLiteral("result"));
    if (!result.isObject())
        throw Failure(Failure::Kind::invalidResponse);
    const QJsonValue tools = result.toObject().value(QStringLiteral("tools"));
    if (!tools.isArray() || tools.toArray().size() > maxToolsPerPage)
        throw Failure(Failure::Kind::invalidResponse);
    Page page;
    QSet<QString> seen;
    // One malformed element rejects the whole page; nothing of it is returned.
    for (const QJsonValue& element : tools.toArray()) {
        const QJsonValue name = element.toObject().value(QStringLiteral("name"));
        if (!element.isObject() || !name.isString())
            throw Failure(Failure::Kind::invalidResponse);
        const QString text = name.toString();
        const qsizetype bytes = text.toUtf8().size();
        if (bytes < 1 || bytes > maxNameBytes || !pattern.match(text).hasMatch())
            throw Failure(Failure::Kind::invalidResponse);
        const QJsonValue annotations = element.toObject().value(QStringLiteral("annotations"));
        // An explicit null is treated like a missing field; any other value that is not an object
        // is an error.
        if (!annotations.isUndefined() && !annotations.isNull() && !annotations.isObject())
            throw Failure(Failure::Kind::invalidResponse);
        // The first of two tools with the same name wins, together with its hints.
        if (seen.contains(text))
            continue;
        seen.insert(text);
        const auto hints = annotations.isObject() ? std::optional(annotations.toObject()) : std::nullopt;
        page.tools.append({text, isReadOnly(text, hints)});
    }
    const QJsonValue cursor = result.toObject().value(QStringLiteral("nextCursor"));
    // An empty or non-string cursor ends the listing just as a missing one does.
    if (cursor.isString() && !cursor.toString().isEmpty())
        page.nextCursor = cursor.toString();
    return page;
}

QJsonObject ConnectorTools::replyObject(const QByteArray& body, std::optional<int> id)
{
    MCPReplyReader reader(id);
    return reader.finish(body);
}

QNetworkRequest ConnectorTools::exchangeRequest(const QUrl& url, int timeoutMs,
                                                const std::optional<QSslConfiguration>& ssl)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // With this policy Qt holds a redirect until redirectAllowed is emitted, so a caller that
    // connects no handler for `redirected` does not get past it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Qt restarts this timeout whenever bytes move, so it bounds silence and not the whole
    // exchange; post() sets a deadline for that.
    request.setTransferTimeout(timeoutMs);
    if (ssl)
        request.setSslConfiguration(*ssl);
    return request;
}

// A missing port counts as 443, so an address without a port and the same one with :443 share an
// origin. Scheme and host ignore case.
bool ConnectorTools::isSameOrigin(const QUrl& from, const QUrl& to)
{
    return ConnectorServers::isUsableRemoteURL(to) && from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0
           && from.host().compare(to.host(), Qt::CaseInsensitive) == 0 && from.port(443) == to.port(443);
}

// Each part that can change the answer goes in, so an edited address, argument, variable or token
// makes tools() list again instead of using its entry.
size_t ConnectorTools::fingerprint(const Connector& connector)
{
    QByteArray bytes;
    feed(bytes, connector.id.toString());
    feed(bytes, connector.url);
    // The marker tells a missing command (0) from an empty one (1 followed by 0:).
    bytes += connector.command ? '1' : '0';
    if (connector.command)
        feed(bytes, *connector.command);
    // The count marks where the arguments end, so an argument cannot pass for part of the
    // environment that follows.
    bytes += 'a' + QByteArray::number(connector.arguments.size());
    for (const QString& argument : connector.arguments)
        feed(bytes, argument);
    const QMap<QString, QString> environment = connector.resolvedEnvironment();
    bytes += 'e' + QByteArray::number(environment.size());
    // QMap iterates in key order, so the same variables give the same bytes whatever order they
    // were added in.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        feed(bytes, it.key());
        feed(bytes, it.value());
    }
    const std::optional<QString> token = connector.resolvedToken();
    bytes += token ? '1' : '0';
    if (token)
        feed(bytes, *token);
    return qHash(bytes, QHashSeed::globalSeed());
}

ConnectorTools::ConnectorTools(Services services)
    : m_services(std::move(services))
{
    // Later code uses the clock without checking it for null.
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
}

QCoro::Task<QList<ConnectorTools::Tool>> ConnectorTools::tools(Connector connector)
{
    const size_t print = fingerprint(connector);
    const double now = m_services.clock->now();
    if (const auto found = m_entries.constFind(connector.id); found != m_entries.cend()) {
        const double age = now - found->stored;
        const double kept = found->failure ? failureKeptSeconds : keptSeconds;
        // A negative age means the clock was set back, and the entry is then dropped. A failure
        // stored at 1000 is thrown again at 1059 but fetched anew at 1060, because 60 is no longer
        // below the limit.
        if (found->fingerprint == print && age >= 0 && age < kept) {
            if (found->failure)
                std::rethrow_exception(found->failure);
            co_return copyOf(found->tools);
        }
        // Removed before the fetch, so a silent keyring leaves no outdated entry behind.
        m_entries.remove(connector.id);
    }
    Entry entry{print, now, {}, nullptr};
    try {
        entry.tools = co_await fetch(connector);
    } catch (const MCPAuthTokenManager::KeyringSilent&) {
        // Leaves before the insert below, which is what keeps this error out of the entries.
        throw;
    } catch (...) {
        entry.failure = std::current_exception();
    }
    // The entry's age counts from the end of the fetch, so a listing that took five seconds is
    // still kept for its full time.
    entry.stored = m_services.clock->now();
    m_entries.insert(connector.id, entry);
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    // The entries hold their own copy by now, so moving out of the local one leaves them intact.
    co_return std::move(entry.tools);
}

// A connector with a command is treated as local, and its address is then not looked at. The
// command is validated on every fetch before it reaches the probe.
QCoro::Task<QList<ConnectorTools::Tool>> ConnectorTools::fetch(Connector connector)
{
    if (connector.command) {
        auto checked = ConnectorCatalog::validate(connector);
        if (const auto* error = std::get_if<ConnectorCatalog::LocalCommandError>(&checked))
            throw CommandRejected(*error);
        co_return co_await listLocal(std::get<ConnectorCatalog::LocalServer>(std::move(checked)));
    }
    const QUrl url(connector.url, QUrl::StrictMode);
    if (!ConnectorServers::isUsableRemoteURL(url))
        throw Failure(Failure::Kind::requestFailed);
    std::optional<QString> token;
    const QString key = connector.keychainKey();
    // Once an OAuth record exists, its token is the only one used: if accessToken yields none, the
    // request goes out without one and the stored token is not tried.
    if (m_services.hasOAuthRecord && m_services.accessToken && co_await m_services.hasOAuthRecord(key))
        token = co_await m_services.accessToken(key);
    else
        token = connector.resolvedToken();
    co_return co_await listTools(url, token);
}

QCoro::Task<QList<ConnectorTools::Tool>> ConnectorTools::listLocal(ConnectorCatalog::LocalServer server)
{
    co_return co_await MCPStdioProbe::listTools(std::move(server), listingSeconds);
}

QCoro::Task<QList<ConnectorTools::Tool>> ConnectorTools::listTools(QUrl url, std::optional<QString> token)
{
    // Held by the coroutine's frame, so the manager is released on every way out, a thrown error
    // included.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> session(new QNetworkAccessManager);
    session->setCookieJar(nullptr);
    session->setCache(nullptr);
    const QJsonObject initialize = request(
        1, QStringLiteral("initialize"),
        {{"protocolVersion", protocolVersion},
         {"capabilities", QJsonObject()},
         {"clientInfo", QJsonObject{{"name", "vimsel"}, {"version", "1.0"}}}});
    // One budget for the whole exchange: if initialize takes two of the six seconds, the
    // notification and all pages share the remaining four.
    Budget budget{m_services.clock->now() + listingSeconds, listingBytes};
    const Posted opened = co_await post(initialize, url, token, std::nullopt, *session, 1, budget);
    // A JSON-RPC error reply has no result object and ends the listing here.
    if (!opened.reply || !opened.reply->value(QStringLiteral("result")).isObject())
        throw Failure(Failure::Kind::invalidResponse);
    // The session given with initialize is used for every later message; ids returned by later
    // answers are not taken up.
    const std::optional<QByteArray> sessionID = opened.sessionID;
    const QJsonObject initialized{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}, {"params", QJsonObject()}};
    // No reply id is passed, so no reply is parsed, but a refused status still throws and ends the
    // listing.
    co_await post(initialized, url, token, sessionID, *session, std::nullopt, budget);

    QList<Tool> tools;
    QSet<QString> seen;
    QJsonObject params;
    // Id 1 went to initialize. Pages use ids 2 to 21, which makes 20 pages; a cursor still present
    // after id 21 fails the listing rather than returning part of it.
    for (int id = 2;; ++id) {
        const Posted page = co_await post(request(id, QStringLiteral("tools/list"), params), url, token, sessionID,
                                          *session, id, budget);
        // The reply is present here, because post() either fills it when given an id or throws.
        const Page read = toolsPage(*page.reply);
        for (const Tool& tool : read.tools) {
            // toolsPage() drops repeats within one page; this drops them across pages.
            if (!seen.contains(tool.name)) {
                seen.insert(tool.name);
                tools.append(tool);
            }
        }
        if (!read.nextCursor)
            co_return tools;
        if (id == maxPages + 1)
            throw Failure(Failure::Kind::invalidResponse);
        params = QJsonObject{{"cursor", *read.nextCursor}};
    }
}

// Most arguments are taken by value because the coroutine outlives the call expression. `session`
// and `budget` are references, so the caller must keep both alive until the task ends, as
// listTools() does by awaiting it.
QCoro::Task<ConnectorTools::Posted> ConnectorTools::post(QJsonObject message, QUrl url, std::optional<QString> token,
                                                         std::optional<QByteArray> sessionID,
                                                         QNetworkAccessManager& session, std::optional<int> replyID,
                                                         Budget& budget)
{
    QNetworkRequest request = exchangeRequest(url, requestMs, m_services.ssl);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json, text/event-stream");
    request.setRawHeader("MCP-Protocol-Version", protocolVersion.toLatin1());
    if (token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    if (sessionID)
        request.setRawHeader("MCP-Session-Id", *sessionID);

    QNetworkReply* reply = session.post(request, QJsonDocument(message).toJson(QJsonDocument::Compact));
    const std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);
    bool refused = false;
    // A bearer token goes on only within the server's own origin.
    const bool carriesToken = request.hasRawHeader("Authorization");
    // Context for the connection below. The reply lives on until the event loop deletes it, but
    // this object goes with the frame and disconnects the handler, which writes to the local
    // `refused`. It must stay declared after that variable so that it is destroyed first.
    const QObject handlers;
    QObject::connect(reply, &QNetworkReply::redirected, &handlers, [reply, url, carriesToken, &refused](const QUrl& to) {
        // Each hop is compared with the address first asked for, not with the previous hop.
        // Without a token, another origin is allowed if its address is usable.
        if (ConnectorServers::isUsableRemoteURL(to) && (!carriesToken || isSameOrigin(url, to))) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        refused = true;
        // Aborts on a later turn of the event loop, not inside the reply's own signal. With the
        // reply as context, the call is dropped if the reply is deleted first.
        QMetaObject::invokeMethod(
            reply, [reply] { if (reply->isRunning()) reply->abort(); }, Qt::QueuedConnection);
    });

    // An answer that is not a success, or one whose reply is not wanted,
    // is not read further than its head.
    MCPReplyReader reader(replyID);
    BoundedReply::Limits limits;
    limits.maxBytes = budget.bytes;
    limits.clock = m_services.clock;
    // The nearer limit counts: with a budget deadline of 106, a post started at 104 must end by
    // 106, not by 110.
    limits.deadline = std::min(budget.deadline, m_services.clock->now() + requestMs / 1000.0);
    // Returning true stops the read. An event stream may stay open after the wanted reply, so
    // waiting for its end could use up the whole time.
    limits.enough = [&reader, wanted = replyID.has_value()](int status, const QByteArray& body) {
        return status < 200 || status > 299 || !wanted || reader.scan(body);
    };
    const BoundedReply::Answer answer = co_await BoundedReply::read(reply, limits);
    // Whatever was read is charged at once, so the next post may read only the rest.
    budget.bytes -= answer.body.size();

    // Checked first, because the abort above also ends the reply early and the cause is the
    // redirect, not the connection.
    if (refused)
        throw Failure(Failure::Kind::requestFailed);
    if (answer.outcome == BoundedReply::Outcome::timedOut)
        throw TimeoutError();
    if (answer.outcome == BoundedReply::Outcome::tooLarge)
        throw Failure(Failure::Kind::invalidResponse);
    if (!answer.status || answer.outcome == BoundedReply::Outcome::transport)
        throw TransportError(answer.error);
    // The address is checked once more where the answer finally came from, after any redirects.
    if (*answer.status < 200 || *answer.status > 299 || !ConnectorServers::isUsableRemoteURL(answer.finalURL))
        throw Failure(Failure::Kind::requestFailed);
    Posted posted;
    // An answer without the header keeps the session id that was passed in.
    posted.sessionID = reply->hasRawHeader("MCP-Session-Id") ? std::optional(reply->rawHeader("MCP-Session-Id"))
                                                              : sessionID;
    if (replyID)
        posted.reply = reader.finish(answer.body);
    co_return posted;
}

// Catches every error of the listing, so one failing connector does not cost the caller the
// results of the others.
QCoro::Task<ConnectorTools::Listed> ConnectorTools::readOnlyNames(Connector connector)
{
    Listed listed{connector.id, {}, false, false};
    try {
        for (const Tool& tool : co_await tools(connector)) {
            if (tool.readOnly)
                listed.names.append(tool.name);
        }
    } catch (const MCPAuthTokenManager::KeyringSilent&) {
        listed.names.clear();
        listed.keyringSilent = true;
    } catch (...) {
        listed.names.clear();
        listed.failed = true;
    }
    // Sorted so that the result does not depend on the server's order.
    listed.names.sort();
    co_return listed;
}

QCoro::Task<ConnectorTools::ToolNames> ConnectorTools::readOnlyToolNames(QList<Connector> connectors)
{
    // Started together; each runs to its first wait before the next starts.
    std::vector<QCoro::Task<Listed>> listings;
    // The first 16 are taken before disabled ones are skipped: with 20 connectors of which three
    // of the first 16 are disabled, 13 are listed.
    for (const Connector& connector : connectors.mid(0, maxConnectors)) {
        if (connector.enabled)
            listings.push_back(readOnlyNames(connector));
    }
    ToolNames out;
    // Awaiting in order does not make the listings run one after another, as they are already
    // under way. A failed connector still gets an entry in `names`, an empty one, next to its
    // place in `unlisted` or `keyringSilent`.
    for (auto& listing : listings) {
        const Listed listed = co_await std::move(listing);
        out.names.insert(listed.id, listed.names);
        if (listed.keyringSilent)
            out.keyringSilent.append(listed.id);
        if (listed.failed)
            out.unlisted.append(listed.id);
    }
    co_return out;
}

} // namespace vimsel
