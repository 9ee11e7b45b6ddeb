/*
 * Downloads a voice's sample, decodes it as it arrives and feeds the sound to the audio output,
 * one clip at a time. For the chosen voice the voice list is fetched first, and the match is then
 * played like any other sample. Every start goes through stop(), which drops the current clip and
 * raises m_generation, so a list that arrives for an earlier request is ignored.
 */
#include "settingsui/AssistantPreview.h"

#include "cloud/CloudService.h"
#include "platform/AudioOut.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"
#include "voice/VoiceDecoder.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace vimsel {

namespace {

// The scheme may be in any case, and an address without a host is refused. Both the first address
// and each redirect target go through this.
bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

} // namespace

struct AssistantPreview::Clip {
    QUrl url;
    QPointer<QNetworkReply> reply;
    VoiceDecoder decoder;
    qint64 received = 0;
    bool started = false;

    // Disconnecting comes first because abort() emits finished, which would otherwise call back
    // into the preview while the clip is being destroyed.
    ~Clip()
    {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
};

AssistantPreview::AssistantPreview(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
}

AssistantPreview::~AssistantPreview() = default;

bool AssistantPreview::isPlaying() const
{
    return m_clip != nullptr;
}

void AssistantPreview::stop()
{
    // Raised even when there is no clip, since a voice list may still be on its way. With token 5
    // waiting, a stop makes this 6 and the late list is dropped.
    ++m_generation;
    if (m_clip) {
        m_clip.reset();
        m_in.out->stop();
    }
}

void AssistantPreview::playSample(const CloudVoice& voice)
{
    stop();
    if (!voice.previewURL || !isHttps(*voice.previewURL))
        return;
    QNetworkRequest request(*voice.previewURL);
    // Under this policy a redirect is followed only once redirectAllowed is emitted, which the
    // handler below does for https targets alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // These three settings keep cookies and remembered logins out of the request, and cookies from
    // the reply are not stored.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (m_in.tls)
        request.setSslConfiguration(*m_in.tls);
    m_clip = std::make_unique<Clip>();
    m_clip->url = *voice.previewURL;
    QNetworkReply* reply = m_network.get().get(request);
    m_clip->reply = reply;
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isHttps(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, &AssistantPreview::read);
    connect(reply, &QNetworkReply::finished, this, &AssistantPreview::finished);
}

void AssistantPreview::read()
{
    if (!m_clip || !m_clip->reply)
        return;
    QNetworkReply* reply = m_clip->reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Checked before any byte is decoded, so the body of an error page never reaches the decoder.
    // abort() leads to finished(), which logs the error and releases the reply.
    if (status != 200) {
        reply->abort();
        return;
    }
    const QByteArray piece = reply->readAll();
    m_clip->received += piece.size();
    // Counts downloaded bytes, not decoded sound. A total equal to the limit still passes; the
    // piece that goes over it is not played.
    if (m_clip->received > sampleLimit) {
        reply->abort();
        return;
    }
    enqueue(m_clip->decoder.decode(piece));
}

void AssistantPreview::finished()
{
    if (!m_clip || !m_clip->reply)
        return;
    if (m_clip->reply->error() != QNetworkReply::NoError) {
        diagnosticLog(QStringLiteral("voice: sample not played: ") + m_clip->reply->errorString());
        m_clip->reply->deleteLater();
        return;
    }
    // Takes what is left in the reply before the decoder is told to finish. The clip is checked
    // again afterwards because a listener to sampleStarted may have called stop().
    read();
    if (m_clip)
        enqueue(m_clip->decoder.finish());
    if (m_clip && m_clip->reply)
        m_clip->reply->deleteLater();
}

void AssistantPreview::enqueue(const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    // The output starts with the first decoded sound, not with the request. If it cannot start,
    // this piece is dropped and sampleStarted is not sent.
    if (!m_in.out->isRunning() && !m_in.out->start()) {
        diagnosticLog(QStringLiteral("voice: sample output: ") + m_in.out->errorString());
        return;
    }
    m_in.out->enqueue(pcm);
    if (!m_clip->started) {
        m_clip->started = true;
        Q_EMIT sampleStarted(m_clip->url);
    }
}

void AssistantPreview::previewChosenVoice()
{
    stop();
    playChosenVoice(m_generation);
}

QCoro::Task<> AssistantPreview::playChosenVoice(quint64 token)
{
    const QString stored = m_in.store->settings().elevenVoiceID;
    QPointer<AssistantPreview> self(this);
    const CloudResult<CloudVoiceList> list = co_await m_in.cloud->fetchVoices();
    // The QPointer is tested before m_generation is read through it, as the preview may have been
    // destroyed during the wait. A failed fetch ends quietly.
    if (!self || !list || token != self->m_generation)
        co_return;
    // The saved voice was copied before the wait, so a change made meanwhile does not count. With
    // none saved, the list's default is used; an id not in the list plays nothing.
    const QString chosen = stored.isEmpty() ? list->defaultID : stored;
    for (const CloudVoice& voice : list->voices) {
        if (voice.id != chosen)
            continue;
        if (voice.previewURL)
            self->playSample(voice);
        co_return;
    }
}

} // namespace vimsel
