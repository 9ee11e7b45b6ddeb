#pragma once

#include "cloud/CloudRequest.h"
#include "voice/VoiceStream.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vimsel {

// Runs one speech request and hands the body on piece by piece as it
// arrives. An answer other than 200 never reaches onChunk: it ends in a
// service error carrying the status and the start of the body. onDone runs
// once, after every chunk, posted to the main thread (also after cancel()).
class ElevenStream : public QObject, public VoiceStream {
    Q_OBJECT

public:
    // Bytes of a refused answer's body that are kept; the rest is dropped.
    static constexpr int keptErrorBytes = 300;

    ElevenStream(QNetworkAccessManager& network, const CloudRequest& request, Chunk onChunk, Done onDone,
                 QObject* parent = nullptr);
    ~ElevenStream() override;

    void cancel() override;
    QString contentType() const override { return m_contentType; }

    int status() const { return m_status; }

private:
    void readHead();
    void readBody();
    void finished();
    void letGo();

    QPointer<QNetworkReply> m_reply;
    Chunk m_onChunk;
    Done m_onDone;
    bool m_headRead = false;
    int m_status = 0;
    QString m_contentType;
    QByteArray m_errorBody;
    bool m_done = false;
};

} // namespace vimsel
