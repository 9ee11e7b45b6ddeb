#pragma once

#include "updates/DownloadHash.h"
#include "updates/UpdateError.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vimsel {

// One archive download into a new private file, hashed as it arrives. It
// ends with the hash when exactly the promised number of bytes came, and
// with a download error otherwise (2000 cut short, 2001 wrong length).
class ArchiveDownload : public QObject {
    Q_OBJECT

public:
    struct Result {
        QByteArray hash;
        std::optional<UpdateError> error;
        bool cancelled = false;
    };

    ArchiveDownload(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~ArchiveDownload() override;

    // Starts fetching `url` into `file`, which must not exist yet.
    void start(const QUrl& url, qint64 length, const QString& file);
    void cancel();

    bool isFinished() const { return m_result.has_value(); }
    const Result& result() const { return *m_result; }

Q_SIGNALS:
    void received(quint64 bytes);
    void finished();

private:
    void read();
    void done();
    void fail(int code, const QString& description);
    // Stops the transfer, closes the file and reports `result`, once.
    void end(Result result);

    QNetworkAccessManager& m_network;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    DownloadHash m_hash;
    qint64 m_length = 0;
    qint64 m_received = 0;
    std::optional<Result> m_result;
};

} // namespace vimsel
