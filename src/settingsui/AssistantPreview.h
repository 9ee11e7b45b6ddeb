#pragma once

#include "cloud/CloudVoice.h"

#include "store/NetworkOnDemand.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vimsel {

class CloudService;
class Store;
class VoiceDecoder;

namespace platform {
class AudioOut;
}

// The one player of voice samples: at most one plays, and a preview still
// waiting for the voice list when a newer one or a stop comes in ends
// without playing. A sample is fetched over https only (no credentials,
// no cookies, redirects only to https), decoded as it streams and played
// at its own speed. Main thread.
class AssistantPreview : public QObject {
    Q_OBJECT

public:
    // More of a sample than this is not played.
    static constexpr qint64 sampleLimit = 16 * 1024 * 1024;

    struct Inputs {
        Store* store = nullptr;
        CloudService* cloud = nullptr;
        platform::AudioOut* out = nullptr;
        // The roots the sample requests trust; the system's when none.
        std::optional<QSslConfiguration> tls;
    };

    explicit AssistantPreview(Inputs inputs, QObject* parent = nullptr);
    ~AssistantPreview() override;

    quint64 generation() const { return m_generation; }
    bool isPlaying() const;

    // Drops the waiting preview and stops the sample playing.
    void stop();
    // Stops, then plays the voice's sample when it has one.
    void playSample(const CloudVoice& voice);
    // "Preview voice": stops, then plays the chosen natural voice's sample
    // (the list's default when none is chosen) once the list is in.
    void previewChosenVoice();
    QCoro::Task<> playChosenVoice(quint64 generation);

Q_SIGNALS:
    // The first sound of a sample went to the output.
    void sampleStarted(const QUrl& url);

private:
    struct Clip;
    void read();
    void finished();
    void enqueue(const QByteArray& pcm);

    Inputs m_in;
    NetworkOnDemand m_network{[](QNetworkAccessManager& network) { network.setCookieJar(nullptr); }};
    std::unique_ptr<Clip> m_clip;
    quint64 m_generation = 0;
};

} // namespace vimsel
