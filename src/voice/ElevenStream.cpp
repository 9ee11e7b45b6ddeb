#include "voice/ElevenStream.h"

#include "store/DiagnosticLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <utility>

namespace vimsel {

ElevenStream::ElevenStream(QNetworkAccessManager& network, const CloudRequest& request, Chunk onChunk, Done onDone,
                           QObject* parent)
    : QObject(parent)
    , m_onChunk(std::move(onChunk))
    , m_onDone(std::move(onDone))
{
    QNetworkReply* reply = network.sendCustomRequest(request.request, request.method, request.body);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &ElevenStream::readHead);
    connect(reply, &QIODevice::readyRead, this, &ElevenStream::readBody);
    connect(reply, &QNetworkReply::finished, this, &ElevenStream::finished);
}

ElevenStream::~ElevenStream()
{
    letGo();
}

void ElevenStream::cancel()
{
    if (m_done || !m_reply)
        return;
    m_done = true;
    letGo();
    QTimer::singleShot(0, this, [this] {
        m_onDone(StreamError{StreamError::Kind::cancelled, 0, QStringLiteral("cancelled")});
    });
}

// Stops the reply without hearing from it again: abort() emits finished at
// once, on a reply already closed. A reply that already holds an error is
// only deleted, which stops it too (abort() on it would set a second error).
void ElevenStream::letGo()
{
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    if (!reply)
        return;
    reply->disconnect(this);
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

void ElevenStream::readHead()
{
    if (m_headRead || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_headRead = true;
    m_status = status.toInt();
    m_contentType = QString::fromLatin1(m_reply->rawHeader("Content-Type")).toLower();
}

void ElevenStream::readBody()
{
    readHead();
    if (!m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    if (m_status != 200) {
        // Read and dropped beyond what the message needs.
        m_errorBody.append(bytes.left(keptErrorBytes - m_errorBody.size()));
        return;
    }
    m_onChunk(bytes);
}

void ElevenStream::finished()
{
    if (m_done || !m_reply)
        return;
    readBody();
    if (!m_reply)
        return;
    m_done = true;
    std::optional<StreamError> error;
    const QNetworkReply::NetworkError code = m_reply->error();
    if (code == QNetworkReply::OperationCanceledError) {
        error = StreamError{StreamError::Kind::cancelled, 0, QStringLiteral("cancelled")};
    } else if (m_headRead && m_status != 200) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(m_errorBody);
        if (decoder.hasError())
            text.clear();
        error = StreamError{StreamError::Kind::service, m_status,
                            QStringLiteral("HTTP %1 %2").arg(m_status).arg(text)};
        diagnosticLog(QStringLiteral("voice: service answered HTTP %1: %2").arg(m_status).arg(text.simplified().left(200)));
    } else if (code != QNetworkReply::NoError) {
        error = StreamError{StreamError::Kind::transport, 0, m_reply->errorString()};
        diagnosticLog(QStringLiteral("voice: request failed: ") + m_reply->errorString());
    }
    m_reply->deleteLater();
    m_reply = nullptr;
    QTimer::singleShot(0, this, [this, error] { m_onDone(error); });
}

} // namespace vimsel
