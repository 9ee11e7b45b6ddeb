// Cloud transcription, natural voices and speech requests.
#include "cloud/VimselCloud.h"

#include "cloud/MultipartForm.h"
#include "cloud/ReplyWatch.h"
#include "cloud/WholeMatch.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

double speechSpeed(double requested)
{
    if (!std::isfinite(requested))
        return 1.0;
    return std::clamp(requested, 0.7, 1.2);
}

} // namespace

QCoro::Task<CloudResult<QString>> VimselCloud::transcribe(QByteArray audio, QString language, QString prompt,
                                                          AudioUpload upload)
{
    CloudResult<Request> prepared = prepareSignedIn("POST", QStringLiteral("/v1/ai/transcribe"), 60, std::nullopt);
    if (!prepared)
        co_return prepared.error();
    Request request = std::move(prepared).value();
    const QString boundary = MultipartForm::newBoundary();
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, MultipartForm::contentType(boundary));
    request.body = MultipartForm::transcriptionBody(audio, language, prompt, boundary, upload);

    CloudResult<QJsonObject> reply = co_await send(std::move(request));
    if (!reply)
        co_return reply.error();
    co_return reply->value(QLatin1String("text")).toString().trimmed();
}

std::optional<QString> VimselCloud::chosenElevenVoiceID() const
{
    const QString id = m_context.elevenVoiceID ? m_context.elevenVoiceID() : QString();
    if (!matchesWhole(id, QStringLiteral("[A-Za-z0-9]{20}")))
        return std::nullopt;
    return id;
}

QJsonObject VimselCloud::voiceFields() const
{
    if (account() && account()->voiceProvider == QLatin1String("openai"))
        return {{QLatin1String("voice"), m_context.vimselVoice ? m_context.vimselVoice() : QStringLiteral("alloy")}};
    if (const std::optional<QString> id = chosenElevenVoiceID())
        return {{QLatin1String("voice_id"), *id}};
    return {};
}

std::optional<CloudRequest> VimselCloud::speak(const QString& text, double speed) const
{
    QJsonObject body{{QLatin1String("text"), Graphemes::left(text, 2000)},
                     {QLatin1String("speed"), speechSpeed(speed)},
                     {QLatin1String("format"), QStringLiteral("mp3_44100_64")}};
    const QJsonObject voice = voiceFields();
    for (auto it = voice.begin(); it != voice.end(); ++it)
        body.insert(it.key(), it.value());
    CloudResult<Request> request = prepare("POST", QStringLiteral("/v1/speak"), 20, body);
    if (!request)
        return std::nullopt;
    return std::move(request).value();
}

QCoro::Task<std::optional<QString>> VimselCloud::checkVoice(QString voiceID)
{
    const QString unreachable = QStringLiteral("Couldn't reach Vimsel to check that voice. Try again.");
    std::optional<CloudRequest> request = speak(QStringLiteral("Hi."), 1.0);
    if (!request)
        co_return QStringLiteral("Sign in to Vimsel first.");
    request->body = QJsonDocument(QJsonObject{{QLatin1String("text"), QStringLiteral("Hi.")},
                                              {QLatin1String("voice_id"), voiceID}})
                        .toJson(QJsonDocument::Compact);

    QPointer<VimselCloud> self(this);
    QNetworkReply* reply = m_network.get().post(request->request, request->body);
    ReplyWatch watch(reply, ReplyWatch::Until::head);
    co_await watch.wait();
    if (!self || !watch.reply())
        co_return unreachable;
    const QVariant head = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool failedBeforeHead = !head.isValid() && reply->error() != QNetworkReply::NoError;
    // Only the status is wanted: the audio is never read.
    // (A reply that already carries an error ends when it is deleted.)
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
    if (failedBeforeHead)
        co_return unreachable;

    const int status = head.isValid() ? head.toInt() : 0;
    if (status >= 200 && status <= 299)
        co_return std::nullopt;
    if (status == 422)
        co_return QStringLiteral("That ElevenLabs voice isn't available. Check the voice ID or pick another.");
    co_return QStringLiteral("Couldn't check that voice right now (error %1). Try again.").arg(status);
}

QCoro::Task<CloudResult<CloudVoiceList>> VimselCloud::fetchVoices()
{
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/voices"), 30, std::nullopt);
    if (!reply)
        co_return reply.error();
    co_return CloudVoiceList::fromReply(reply.value());
}

void VimselCloud::fallBackToDefaultVoice()
{
    if (!m_context.elevenVoiceID || m_context.elevenVoiceID().isEmpty())
        return;
    diagnosticLog(QStringLiteral("voice: the chosen ElevenLabs voice isn't available, using Vimsel's default"));
    if (hookFilled(bool(m_context.setElevenVoiceID), "cloud: vimsel cloud speech", "set eleven voice id"))
        m_context.setElevenVoiceID(QString());
}

} // namespace vimsel
