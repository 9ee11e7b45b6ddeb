// Browser sign-in, e-mailed code sign-in and the device identity.
#include "cloud/VimselCloud.h"

#include "cloud/DeviceIdentity.h"
#include "cloud/Pkce.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/Keychain.h"
#include "store/Preferences.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <QUuid>

namespace vimsel {

namespace {

// With a repeated key the first value counts. A key that is present without a value gives an empty
// string, while an absent key gives nullopt.
std::optional<QString> firstQueryValue(const QUrlQuery& query, const QString& key)
{
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == key)
            return item.second;
    }
    return std::nullopt;
}

// storeBrowserFailure() recognises this sentence and `otherSignIn` by comparing the text of the
// error's description. Both must reach it unchanged, or they are shown behind the general prefix.
const QString keychainRefused = QStringLiteral(
    "Couldn't keep the sign-in on this computer (the keyring refused it). Press Sign in to try again.");
const QString otherSignIn = QStringLiteral("This sign-in link was meant for another Vimsel. Press Sign in again.");
const QString noBrowser = QStringLiteral("Couldn't open a browser on this computer. Sign in with a code below.");

} // namespace

QString VimselCloud::deviceName() const
{
    return DeviceIdentity::deviceName(m_context.hostName());
}

// Tries three sources in order: an id derived from the platform's identifier, the id kept in the
// preferences, and a new random one. The new one is stored before it is returned, so later calls
// give the same id.
QString VimselCloud::deviceID()
{
    if (const std::optional<QString> platform = m_context.platformIdentifier(); platform && !platform->isEmpty())
        return DeviceIdentity::derivedID(*platform);
    const QString key = QString::fromLatin1(deviceIDKey);
    Preferences& preferences = m_context.preferences ? *m_context.preferences : Preferences::shared();
    if (const QString stored = preferences.stringValue(key); !stored.isEmpty())
        return stored;
    const QString made = json::uuidText(QUuid::createUuid());
    preferences.setString(key, made);
    return made;
}

// Opens the sign-in page and leaves the attempt pending in m_browserState and m_browserVerifier
// until completeBrowserSignIn(), a cancel or a failure to open the browser settles it.
void VimselCloud::startBrowserSignIn(bool createAccount)
{
    const QString state = json::uuidText(QUuid::createUuid());
    QByteArray bytes(32, '\0');
    // On failure nothing has been stored yet, so an attempt that was already pending keeps its
    // state and verifier.
    if (!m_context.randomBytes(bytes)) {
        setBrowserSignIn(QStringLiteral(
            "Couldn't start a secure sign-in on this computer. Try again, or sign in with a code below."));
        return;
    }
    const Pkce pkce = Pkce::fromRandomBytes(bytes);
    // Both are set before the browser is asked to open, because the callback and the returning
    // link are matched against them. A second start overwrites them, after which the link of the
    // first attempt is refused.
    m_browserState = state;
    m_browserVerifier = pkce.verifier;
    setBrowserSignIn(QStringLiteral("Finish in your browser. You'll come straight back here."));

    QString site = m_context.accountSite.trimmed();
    // All trailing slashes go, so that a base ending in two of them still gives a path with a
    // single slash.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    QUrl page(site + (createAccount ? QStringLiteral("/signup/") : QStringLiteral("/login/")),
              QUrl::StrictMode);
    // A context without an openURL hook is treated like an unusable page address: the attempt is
    // withdrawn and the user is pointed to the code sign-in.
    if (!page.isValid() || page.scheme().isEmpty() || page.host().isEmpty()
        || !hookFilled(bool(m_context.openURL), "cloud: vimsel cloud sign in", "open url")) {
        failBrowserSignIn(state);
        return;
    }
    QUrlQuery query;
    // The page receives only the challenge. The verifier stays in memory and is sent later with
    // the code, which lets the server tie the hand-over to this attempt.
    query.addQueryItem(QStringLiteral("redirect"), QStringLiteral("app"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("challenge"), pkce.challenge);
    query.addQueryItem(QStringLiteral("device"), deviceName());
    page.setQuery(query);
    QPointer<VimselCloud> self(this);
    // The answer may come after the object is gone or after a newer attempt has begun, so the
    // callback holds a guarded pointer and the state of its own attempt.
    m_context.openURL(page, [self, state](bool opened) {
        if (!opened && self)
            self->failBrowserSignIn(state);
    });
}

void VimselCloud::failBrowserSignIn(const QString& state)
{
    // Only the attempt that is still waiting: a later start or a finished
    // sign-in stands.
    if (m_browserState != state)
        return;
    m_browserState.reset();
    m_browserVerifier.reset();
    diagnosticLog(QStringLiteral("cloud: no browser opened the sign-in page"));
    setBrowserSignIn(noBrowser);
}

// With the state gone, a link that still arrives from the browser is refused in
// completeBrowserSignIn().
void VimselCloud::cancelBrowserSignIn()
{
    m_browserState.reset();
    m_browserVerifier.reset();
    setBrowserSignIn(QString());
}

void VimselCloud::storeBrowserFailure(const CloudError& error)
{
    const QString description = error.description();
    // These sentences stand whole.
    if (description == otherSignIn || description == keychainRefused) {
        setBrowserSignIn(description);
        return;
    }
    setBrowserSignIn(QStringLiteral("Couldn't finish signing in: ") + description);
}

// Shared by the browser and the code sign-in. It has to succeed before refreshAccount() is called,
// which looks for the stored token.
CloudResult<void> VimselCloud::keepToken(const QJsonObject& reply)
{
    const QJsonValue token = reply.value(QLatin1String("token"));
    if (!token.isString())
        return CloudFailure::server(500, QStringLiteral("no token returned"));
    const QString name = QString::fromLatin1(Keychain::accountTokenName);
    // After a refused write the entry is removed too, so that a token from an earlier sign-in is
    // not left under that name. tokenChanged is emitted on both paths because the stored token may
    // differ in either case.
    if (!Keychain::write(token.toString(), name)) {
        Keychain::remove(name);
        Q_EMIT tokenChanged();
        return CloudFailure::auth(keychainRefused);
    }
    Q_EMIT tokenChanged();
    return {};
}

// Checks the link's form, then its state, trades code and verifier for a token, stores the token
// and finally loads the account. Each failure up to the storing of the token is both returned and
// put in the sign-in status.
QCoro::Task<CloudResult<void>> VimselCloud::completeBrowserSignIn(QUrl url)
{
    QPointer<VimselCloud> self(this);
    const QUrlQuery query(url);
    const std::optional<QString> code = firstQueryValue(query, QStringLiteral("code"));
    // The code may have up to 199 graphemes; 200 are refused. A link rejected here leaves the
    // pending attempt untouched, so the right link can still complete it.
    if (url.host() != QLatin1String("auth") || !code || !code->startsWith(QLatin1String("hc_"))
        || Graphemes::count(*code) > 199) {
        const CloudError error = CloudFailure::auth(QStringLiteral("That link isn't a Vimsel sign-in link."));
        storeBrowserFailure(error);
        co_return error;
    }
    const std::optional<QString> state = firstQueryValue(query, QStringLiteral("state"));
    // The state must equal the one made by startBrowserSignIn(), which ties the link to the
    // attempt begun here. A foreign link does not end the pending attempt either.
    if (!m_browserState || !m_browserVerifier || !state || *state != *m_browserState) {
        diagnosticLog(m_browserState ? QStringLiteral("cloud: refused a sign-in link for another sign-in")
                                     : QStringLiteral("cloud: refused a sign-in link, no sign-in in flight"));
        const CloudError error = CloudFailure::auth(otherSignIn);
        storeBrowserFailure(error);
        co_return error;
    }
    setBrowserSignIn(QStringLiteral("Finishing sign-in\u2026"));

    const QJsonObject body{{"code", *code},
                           {"verifier", *m_browserVerifier},
                           {"device_name", deviceName()},
                           {"device_id", deviceID()}};
    CloudResult<Request> request =
        prepare("POST", QStringLiteral("/v1/auth/handoff"), 30, body, Authorization::None);
    if (!request) {
        storeBrowserFailure(request.error());
        co_return request.error();
    }
    CloudResult<QJsonObject> reply = co_await send(std::move(request).value());
    if (!self)
        co_return TransportError::cancelled();
    // A failed request and a token that could not be kept end in the same branch, and the state
    // and verifier are not cleared there.
    CloudResult<void> kept = reply ? keepToken(reply.value()) : CloudResult<void>(reply.error());
    if (!kept) {
        storeBrowserFailure(kept.error());
        co_return kept.error();
    }

    // Cleared only once the token is kept. Opening the same link again after that finds no pending
    // attempt and is refused.
    m_browserState.reset();
    m_browserVerifier.reset();
    setBrowserSignIn(QString());
    co_return co_await loadAccountAfterSignIn();
}

// Tries up to three times, pausing 1 second after a first failure and 3 seconds after a second.
// Only a signedOut answer is returned as a failure; other errors show in the status line, because
// the sign-in itself has already succeeded.
QCoro::Task<CloudResult<void>> VimselCloud::loadAccountAfterSignIn()
{
    QPointer<VimselCloud> self(this);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        CloudResult<void> loaded = co_await refreshAccount();
        if (!self)
            co_return {};
        if (loaded) {
            // The memory is pulled only after the account has loaded, and this call waits for it
            // to finish.
            if (hookFilled(bool(m_context.pullMemory), "cloud: vimsel cloud sign in", "pull memory"))
                co_await m_context.pullMemory();
            co_return {};
        }
        if (loaded.error().isSignedOut()) {
            // The server turned the new token down: signed out, not loading.
            storeBrowserFailure(loaded.error());
            co_return loaded.error();
        }
        setBrowserSignIn(attempt < 3 ? QStringLiteral("Signed in. Loading your account\u2026")
                                     : QStringLiteral("Signed in, but your account didn't load: ")
                                           + loaded.error().description());
        co_await m_context.pause(std::chrono::milliseconds(attempt == 1 ? 1000 : 3000));
        if (!self)
            co_return {};
    }
    // The token stays; the status line tells what went wrong.
    co_return {};
}

QCoro::Task<CloudResult<std::optional<QString>>> VimselCloud::startCodeSignIn(QString email, bool createAccount)
{
    const QJsonObject body{{"email", email},
                           {"intent", createAccount ? QStringLiteral("signup") : QStringLiteral("signin")}};
    CloudResult<QJsonObject> reply =
        co_await call("POST", QStringLiteral("/v1/auth/start"), 30, body, Authorization::None);
    if (!reply)
        co_return reply.error();
    const QJsonValue devCode = reply->value(QLatin1String("dev_code"));
    // Success with nullopt means that the request went through and the reply held no "dev_code"
    // string.
    co_return devCode.isString() ? std::optional<QString>(devCode.toString()) : std::nullopt;
}

// Unlike the browser path, this asks for the account just once and returns that failure to the
// caller, although the token has been stored by then.
QCoro::Task<CloudResult<void>> VimselCloud::verifyCode(QString email, QString code)
{
    QPointer<VimselCloud> self(this);
    const QJsonObject body{{"email", email},
                           {"code", code},
                           {"device_name", deviceName()},
                           {"device_id", deviceID()}};
    CloudResult<QJsonObject> reply =
        co_await call("POST", QStringLiteral("/v1/auth/verify"), 30, body, Authorization::None);
    if (!self)
        co_return TransportError::cancelled();
    if (!reply)
        co_return reply.error();
    if (CloudResult<void> kept = keepToken(reply.value()); !kept)
        co_return kept.error();
    CloudResult<void> loaded = co_await refreshAccount();
    if (!self)
        co_return TransportError::cancelled();
    if (!loaded)
        co_return loaded.error();
    if (hookFilled(bool(m_context.pullMemory), "cloud: vimsel cloud sign in", "pull memory"))
        co_await m_context.pullMemory();
    co_return {};
}

} // namespace vimsel
