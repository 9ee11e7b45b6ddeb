#include "updates/ArchiveDownload.h"

#include "updates/UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr int transferTimeoutMs = 60000;

} // namespace

ArchiveDownload::ArchiveDownload(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , m_network(network)
{
}

ArchiveDownload::~ArchiveDownload()
{
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ArchiveDownload::start(const QUrl& url, qint64 length, const QString& file)
{
    m_length = length;
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        fail(UpdateError::installFailed, QStringLiteral("can't write the download"));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::redirected, m_reply, [reply = m_reply](const QUrl& target) {
        if (UpdateFeed::allowedURL(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &ArchiveDownload::read);
    connect(m_reply, &QNetworkReply::finished, this, &ArchiveDownload::done);
}

void ArchiveDownload::cancel()
{
    end(Result{{}, std::nullopt, true});
}

void ArchiveDownload::read()
{
    if (m_result || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200) {
        fail(UpdateError::downloadCut, QStringLiteral("the server answered %1").arg(status));
        return;
    }
    const QVariant promised = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_received == 0 && promised.isValid() && promised.toLongLong() != m_length) {
        fail(UpdateError::downloadWrongLength, QStringLiteral("the server promised %1 bytes, the feed %2")
                                                   .arg(promised.toLongLong())
                                                   .arg(m_length));
        return;
    }
    const QByteArray piece = m_reply->readAll();
    if (piece.isEmpty())
        return;
    if (m_received + piece.size() > m_length) {
        fail(UpdateError::downloadWrongLength, QStringLiteral("more bytes came than the feed promised"));
        return;
    }
    if (m_file.write(piece) != piece.size()) {
        fail(UpdateError::installFailed, QStringLiteral("can't write the download: ") + m_file.errorString());
        return;
    }
    m_hash.add(piece);
    m_received += piece.size();
    Q_EMIT received(quint64(piece.size()));
}

void ArchiveDownload::done()
{
    if (m_result || !m_reply)
        return;
    read();
    if (m_result)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error != QNetworkReply::NoError || m_received < m_length) {
        fail(UpdateError::downloadCut, error != QNetworkReply::NoError ? m_reply->errorString()
                                                                        : QStringLiteral("the download ended early"));
        return;
    }
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
        fail(UpdateError::installFailed, QStringLiteral("can't write the download"));
        return;
    }
    m_file.close();
    m_reply->deleteLater();
    m_result = Result{m_hash.finish(), std::nullopt, false};
    Q_EMIT finished();
}

void ArchiveDownload::fail(int code, const QString& description)
{
    end(Result{{}, UpdateError{code, description, {}, {}}, false});
}

void ArchiveDownload::end(Result result)
{
    if (m_result)
        return;
    m_result = std::move(result);
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_file.close();
    Q_EMIT finished();
}

} // namespace vimsel
