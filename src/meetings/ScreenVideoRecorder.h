#pragma once

#include "meetings/CaptureSetup.h"
#include "meetings/api/MeetingVideoRecorder.h"
#include "platform/ScreenStream.h"
#include "platform/VideoPartWriter.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace vimsel {

class MeetingMicrophone;
class Preferences;
class Store;

namespace platform {
class MediaFiles;
class SystemAudioTap;
}

// The meeting video: a screen stream of the call's window or a display,
// with the microphone and the computer's sound mixed into one track,
// written into numbered part files in an in-progress capture folder. A
// pause or privacy pause ends the part being written, so paused time never
// reaches the movie; a stream that stops by itself is made again up to 5
// times. The stop joins the parts into one movie in the recordings folder
// and stores it as the meeting's recording. Main thread; pictures and
// sound reach the part on their own threads.
class ScreenVideoRecorder final : public MeetingVideoRecorder {
    Q_OBJECT

public:
    using OpenPart = std::function<std::unique_ptr<platform::VideoPartWriter>(
        const platform::VideoPartWriter::Settings& settings, QString* error)>;

    struct Services {
        Store& store;
        const Preferences& preferences;
        platform::MediaFiles& media;
        // The displays and windows that can be captured now.
        std::function<CaptureContent()> content = {};
        std::function<std::unique_ptr<platform::ScreenStream>()> makeStream = {};
        OpenPart openPart = {};
        // None: the movie has no microphone or no computer's sound.
        std::function<std::unique_ptr<MeetingMicrophone>()> makeMicrophone = {};
        std::function<std::unique_ptr<platform::SystemAudioTap>()> makeTap = {};
        std::function<QCoro::Task<>(Recording)> makeThumbnail = {};
        // False where the session cannot be filmed (no X11).
        bool filmable = true;
        // The process whose windows a display capture leaves out: ours.
        qint64 ownPid = 0;
        // How long a part may take to finish.
        double confirmSeconds = 6;
    };

    static constexpr int maxRestarts = 5;

    explicit ScreenVideoRecorder(Services services, QObject* parent = nullptr);
    ~ScreenVideoRecorder() override;

    State state() const override { return m_state; }
    bool canRecordWindow() const override { return m_services.filmable; }
    bool privacyPaused() const override { return m_privacyPaused; }
    void start(const CaptureRequest& request) override;
    QCoro::Task<std::optional<Recording>> stop() override;
    QCoro::Task<> cancel() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> resume() override;
    QCoro::Task<> privacyPause() override;
    void privacyResume() override;
    QCoro::Task<> switchSource(CaptureRequest::Source source, std::optional<QRectF> crop) override;

    // The part files begun in this capture, in order.
    QStringList parts() const { return m_parts; }
    int restarts() const { return m_restarts; }

private:
    struct Sink;

    void begin(const CaptureRequest& request);
    std::optional<CaptureError> makeStream(const CaptureRequest::Source& source, const std::optional<QRectF>& crop);
    std::optional<CaptureError> newPart();
    void tryNewPart();
    QCoro::Task<> finishPart();
    void stopStream();
    void captureStopped(platform::ScreenStream* stream, const QString& error);
    QCoro::Task<> restart(QString error);
    QCoro::Task<> stopDropped();
    QCoro::Task<> startAudio(quint64 generation);
    void stopAudio();
    void reset(bool keepFiles);
    void setState(State state);
    void setPrivacyPaused(bool paused);
    double elapsed(const QDateTime& now) const;
    // The stream's source for a request's source.
    std::optional<platform::ScreenStream::Source> streamSource(const CaptureRequest::Source& source,
                                                               const CaptureContent& content, CaptureError* error);

    Services m_services;
    State m_state = State::idle;
    bool m_privacyPaused = false;
    bool m_changingParts = false;
    std::optional<QDateTime> m_startedAt;
    std::unique_ptr<platform::ScreenStream> m_stream;
    std::shared_ptr<Sink> m_sink;
    bool m_writing = false;  // a part is being written
    QStringList m_parts;
    std::optional<CaptureRequest> m_request;
    double m_pausedTotal = 0;
    std::optional<QDateTime> m_pausedAt;
    std::optional<StreamConfiguration> m_configuration;
    std::optional<QString> m_sessionDirectory;
    std::optional<CaptureRequest::Source> m_currentSource;
    std::optional<QRectF> m_currentCrop;
    int m_restarts = 0;
    std::shared_ptr<MeetingMicrophone> m_microphone;
    std::unique_ptr<platform::SystemAudioTap> m_tap;
    quint64 m_generation = 0;
};

} // namespace vimsel
