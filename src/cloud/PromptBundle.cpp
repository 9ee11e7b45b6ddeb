/*
 * Fetches prompt profiles, checks them and answers which profile text is in force. A document from
 * disk or from the network goes through check(), which verifies, opens and validates it before
 * touching m_profiles, so a refused one leaves the state as it was. loadCache() applies the saved
 * document first and then calls refresh(), which the timer repeats. refresh() writes an accepted
 * body to disk for the next loadCache(). profile() looks in m_profiles before the templates, and
 * talkSystemPrompt() is built on it.
 */
#include "cloud/PromptBundle.h"

#include "cloud/CloudAddress.h"
#include "cloud/JsonText.h"
#include "cloud/ReplyWatch.h"
#include "cloud/SealedBox.h"
#include "kit/Graphemes.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <cmath>

namespace vimsel {

namespace {

// "bundle_version" as a comparable version: a whole number, or text such
// as "12" or "2025.3.1". None for anything else.
std::optional<QVersionNumber> versionOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested before the cast to int below, which is undefined for a double that
        // does not fit. 12.0 passes; 12.5 and -1 do not.
        if (!std::isfinite(number) || number < 0 || number > 2147483647.0 || number != std::trunc(number))
            return std::nullopt;
        return QVersionNumber(int(number));
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        qsizetype suffix = 0;
        QVersionNumber version = QVersionNumber::fromString(text, &suffix);
        // The suffix index is where parsing stopped, so it must reach the end of the text: "12b"
        // stops at 2 of 3 characters and is refused.
        if (version.isNull() || suffix != text.size())
            return std::nullopt;
        return version;
    }
    return std::nullopt;
}

QString trimmedBase(QString base)
{
    auto edge = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(' '); };
    qsizetype from = 0;
    qsizetype to = base.size();
    while (from < to && edge(base.at(from)))
        ++from;
    while (to > from && edge(base.at(to - 1)))
        --to;
    return base.mid(from, to - from);
}

} // namespace

PromptBundle::PromptBundle(Context context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_network([](QNetworkAccessManager& network) {
        // The token never goes to another origin.
        network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    })
{
    // Defaults are filled in once here, so later code uses the clock and the templates untested.
    // The URL and token callbacks may stay empty and are tested at each use.
    if (!m_context.now)
        m_context.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_context.templates)
        m_context.templates = &PromptTemplates::builtIn();
    m_timer.setInterval(refreshIntervalSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
}

QString PromptBundle::cachePath() const
{
    return QDir(m_context.directory).filePath(QString::fromLatin1(cacheFileName));
}

void PromptBundle::loadCache()
{
    // Only a regular file is read: never through a link, never a FIFO.
    const SafeFileReader::Result cached = SafeFileReader::read(cachePath(), maxBundleBytes, true);
    if (cached.isRead()) {
        const QJsonDocument document = QJsonDocument::fromJson(cached.bytes);
        // A cache that fails the checks is not used and stays on disk.
        if (document.isObject())
            (void)apply(document.object());
    }
    refresh();
    m_timer.start();
}

PromptBundle::Verdict PromptBundle::check(const QJsonObject& document)
{
    if (!m_context.keys)
        return Verdict::rejected;
    const std::optional<QByteArray> payload = base64Member(document, "payload");
    const std::optional<QByteArray> signature = base64Member(document, "signature");
    if (!payload || !signature)
        return Verdict::rejected;
    // The signature covers the payload while it is still sealed, so nothing is opened or parsed
    // before it has passed.
    if (!verifySignature(*payload, *signature, m_context.keys->publicKey))
        return Verdict::rejected;
    const std::optional<QByteArray> opened = SealedBox::open(*payload, m_context.keys->symmetricKey);
    if (!opened)
        return Verdict::rejected;
    const QJsonDocument content = QJsonDocument::fromJson(*opened);
    const QJsonValue profiles = content.object().value(QLatin1String("profiles"));
    if (!content.isObject() || !profiles.isObject())
        return Verdict::rejected;
    const QJsonObject given = profiles.toObject();
    // "core" must be present, as talkSystemPrompt() puts every other profile after it.
    if (!given.contains(QLatin1String("core")))
        return Verdict::rejected;
    QHash<QString, QString> kept;
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it.value().isString())
            return Verdict::rejected;
        // An overlong name drops just that profile, whereas a value that is not text refuses the
        // whole bundle.
        if (Graphemes::count(it.key()) > profileNameLimit)
            continue;
        kept.insert(it.key(), Graphemes::left(it.value().toString(), profileTextLimit));
    }

    // A bundle older than the one in force is never put back. Only what the
    // signature covers counts: the payload's own "bundle_version" (the
    // document's copy is for the log) and the payloads replaced before.
    const QByteArray digest = QCryptographicHash::hash(*payload, QCryptographicHash::Sha256);
    const std::optional<QVersionNumber> version = versionOf(content.object().value(QLatin1String("bundle_version")));
    // With 2025.3 in force, 2025.2 is refused, while 2025.3 may come again, even with other
    // content. A payload that was replaced earlier is refused whatever its version, which also
    // covers bundles that carry none.
    if ((version && m_version && *version < *m_version) || m_replacedPayloads.contains(digest))
        return Verdict::older;

    m_profiles = std::move(kept);
    // The payload in force is not listed when it arrives again, otherwise its next delivery would
    // count as older.
    if (m_payload && *m_payload != digest)
        m_replacedPayloads.insert(*m_payload);
    m_payload = digest;
    // A bundle without a version leaves the last known one standing, so later versions are still
    // measured against it.
    if (version)
        m_version = version;
    Q_EMIT profilesChanged();
    return Verdict::accepted;
}

bool PromptBundle::apply(const QJsonObject& document)
{
    return check(document) == Verdict::accepted;
}

QCoro::Task<> PromptBundle::refresh()
{
    // This object may be destroyed while the request runs; the pointer is tested after the wait
    // before any member is used.
    QPointer<PromptBundle> self(this);
    if (!m_context.keys || !m_context.token || !m_context.token())
        co_return;
    const QDateTime now = m_context.now();
    // A gap of exactly 60 seconds still counts as too soon. The first call passes because the time
    // is not valid yet.
    if (m_lastFetch.isValid() && m_lastFetch.secsTo(now) <= minimumGapSeconds)
        co_return;
    const std::optional<QString> token = m_context.token();
    if (!token)
        co_return;
    const QString base = trimmedBase(m_context.cloudURL ? m_context.cloudURL() : QString());
    const CloudResult<QUrl> url = CloudAddress::resolve(base, QStringLiteral("/v1/prompts/bundle"));
    if (!url)
        co_return;

    // Counted before the request, so a failed one counts too.
    m_lastFetch = now;
    QNetworkRequest request(url.value());
    request.setTransferTimeout(timeoutSeconds * 1000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8());
    // If the server answers 304 to this, the status test below ends the call and the profiles stay
    // as they are. No tag is set by loadCache(), so the first fetch after a start is
    // unconditional.
    if (m_etag)
        request.setRawHeader(QByteArrayLiteral("If-None-Match"), m_etag->toUtf8());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network.get().get(request);
    ReplyWatch watch(reply, ReplyWatch::Until::finished);
    co_await watch.wait();
    if (!self || !watch.reply())
        co_return;
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200 || reply->error() != QNetworkReply::NoError)
        co_return;
    // One byte more than the limit is asked for, so that a body of exactly the limit can be told
    // from a larger one.
    const QByteArray body = reply->read(maxBundleBytes + 1);
    if (body.size() > maxBundleBytes)
        co_return;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        co_return;

    const QJsonObject bundle = document.object();
    switch (check(bundle)) {
    case Verdict::accepted: {
        const QByteArray etag = reply->rawHeader(QByteArrayLiteral("ETag"));
        // The tag is replaced only with an accepted bundle, so a refused one is not reported to
        // the server as held.
        m_etag = etag.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLatin1(etag));
        QString error;
        // The body is stored as received, signature included, because loadCache() runs the full
        // check on it again. A failed write is only logged; the new profiles stay in force for
        // this run.
        if (ensurePrivateFolder(m_context.directory)
            && !SafeFileWriter::write(cachePath(), body, SafeFileWriter::privateMode, &error))
            diagnosticLog(QStringLiteral("prompt bundle: could not keep it on disk (") + error + QLatin1Char(')'));
        diagnosticLog(QStringLiteral("prompt bundle ") + plainJsonText(bundle.value(QLatin1String("bundle_version")))
                      + QStringLiteral(" in use (") + QString::number(m_profiles.size())
                      + QStringLiteral(" profiles)"));
        break;
    }
    case Verdict::older:
        diagnosticLog(QStringLiteral("prompt bundle rejected (older than the one in use)"));
        break;
    case Verdict::rejected:
        diagnosticLog(QStringLiteral("prompt bundle rejected (signature or format)"));
        break;
    }
}

QString PromptBundle::profile(const QString& name) const
{
    const auto it = m_profiles.constFind(name);
    if (it != m_profiles.constEnd())
        return *it;
    return m_context.templates->render(QStringLiteral("profile.") + name);
}

QString PromptBundle::talkSystemPrompt(const QString& profileName) const
{
    const QString core = profile(QStringLiteral("core"));
    if (core.isEmpty())
        return m_context.templates->render(QStringLiteral("assistant.talk"));
    // A name found nowhere gives empty text, so the prompt is then "core" alone, without a
    // trailing blank line.
    const QString extra = profile(profileName);
    return extra.isEmpty() ? core : core + QStringLiteral("\n\n") + extra;
}

} // namespace vimsel
