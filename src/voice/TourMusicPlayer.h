#pragma once

#include "platform/AudioRenderOut.h"
#include "platform/Clock.h"
#include "voice/api/TourMusic.h"
#include "voice/TourMixer.h"
#include "voice/TourPad.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vimsel {

class VoicePace;

// Quiet music under the welcome tour: the welcome track in a seamless loop
// of two crossfading players, or the synthesised pad when no track ships.
// It ducks while the assistant speaks or listens. Main thread; the mix
// renders on the output's thread, the device's rate is asked there too, and
// the track decodes on a worker.
class TourMusicPlayer final : public QObject, public TourMusic {
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)

public:
    static constexpr float fullVolume = 0.35f;
    static constexpr float duckedVolume = 0.0875f;
    static constexpr double loopOverlap = 3.0;

    struct Dependencies {
        platform::AudioRenderOut* output = nullptr;
        platform::Clock* clock = nullptr;
        VoicePace* pace = nullptr;
        // The natural voice still holds lines.
        std::function<bool()> voiceBusy;
        std::function<bool()> assistantListening;
        std::function<bool()> loadMuted;
        std::function<void(bool)> storeMuted;
        // Looked up for welcome.m4a, .mp3, .wav, .aiff and .caf in turn;
        // may be a resource path.
        QString soundsFolder;
    };

    explicit TourMusicPlayer(Dependencies dependencies, QObject* parent = nullptr);
    ~TourMusicPlayer() override;

    void start();
    void stop() override;
    void setWanted(bool wanted) override { m_wanted = wanted; }

    bool isPlaying() const { return m_playing; }
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted);
    bool isWanted() const { return m_wanted; }
    bool isDucked() const { return m_ducked; }
    bool isDecoding() const { return m_decoding; }

    // For tests: the mix and which of its players is heard.
    const TourMixer& mixer() const { return m_mixer; }
    const TourPad& pad() const { return m_pad; }
    std::optional<int> player() const { return m_player; }
    std::optional<int> nextPlayer() const { return m_nextPlayer; }

Q_SIGNALS:
    void playingChanged();
    void mutedChanged();

private:
    QString trackPath() const;
    // The rest of start() once the mix's rate is set.
    void play();
    void outputFailed(const QString& error);
    bool ensureOutput();
    static QCoro::Task<> decode(QPointer<TourMusicPlayer> self, QString path, int sampleRate);
    void takeTrack(const QString& path, std::shared_ptr<const DecodedTrack> track, const QString& error);
    void playTrack();
    void setPlaying(bool playing);
    void scheduleLoop();
    void crossfade();
    void watchDucking();
    void duckTick();
    void setDucked(bool ducked);
    bool shouldDuck() const;

    Dependencies m_deps;
    TourPad m_pad;
    TourMixer m_mixer;
    std::shared_ptr<const DecodedTrack> m_track;
    QString m_trackPath;
    bool m_playing = false;
    bool m_muted = false;
    bool m_ducked = false;
    bool m_wanted = false;
    bool m_decoding = false;
    // The output's device is asked for its rate.
    bool m_findingRate = false;
    // A start waits for the decode; a stop drops it.
    bool m_startPending = false;
    std::optional<int> m_player;
    std::optional<int> m_nextPlayer;
    std::unique_ptr<platform::Clock::Timer> m_loopTask;
    // Each seam's clean-up of the copy fading out, by its run.
    std::map<quint64, std::unique_ptr<platform::Clock::Timer>> m_cleanUps;
    quint64 m_playerRun = 0;
    std::optional<quint64> m_nextRun;
    std::unique_ptr<platform::Clock::Timer> m_duckWatch;
    std::unique_ptr<platform::Clock::Timer> m_stopTask;
    std::optional<double> m_quietSince;
};

} // namespace vimsel
