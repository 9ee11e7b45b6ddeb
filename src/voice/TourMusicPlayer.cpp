/*
 * Decides when the tour's music sounds and how loud. start() settles the sample rate, then play()
 * picks the pad or the track, decoding the track first if needed; each asynchronous step comes
 * back to the main flow and checks whether music is still wanted. While playing, one timer chain
 * places the seams of the loop and another polls for speech to duck the volume. stop() fades out
 * first and shuts the output down later, so a restart can catch the music still sounding.
 */
#include "voice/TourMusicPlayer.h"

#include "kit/OffMainThread.h"
#include "store/DiagnosticLog.h"
#include "voice/VoicePace.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

namespace {
constexpr double duckPoll = 0.15;
constexpr double quietHold = 0.5;
constexpr double shortTrack = 6.0;
constexpr double shutdownDelay = 1.8;
constexpr int defaultRate = 44'100;

struct Decoded {
    std::shared_ptr<const DecodedTrack> track;
    QString error;
};
} // namespace

TourMusicPlayer::TourMusicPlayer(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_mixer(m_pad)
    , m_muted(m_deps.loadMuted ? m_deps.loadMuted() : false)
{
    connect(m_deps.output, &platform::AudioRenderOut::failed, this, &TourMusicPlayer::outputFailed);
}

TourMusicPlayer::~TourMusicPlayer()
{
    // The render callback holds a plain pointer to m_mixer, so the output is stopped before the
    // members are destroyed.
    m_deps.output->stop();
}

QString TourMusicPlayer::trackPath() const
{
    if (m_deps.soundsFolder.isEmpty())
        return {};
    const QDir folder(m_deps.soundsFolder);
    // The order is the preference: with both welcome.m4a and welcome.wav present, the m4a is
    // taken.
    for (const char* ext : {"m4a", "mp3", "wav", "aiff", "caf"}) {
        const QString path = folder.filePath(QStringLiteral("welcome.") + QLatin1String(ext));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void TourMusicPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void TourMusicPlayer::setMuted(bool muted)
{
    if (m_muted != muted) {
        m_muted = muted;
        Q_EMIT mutedChanged();
    }
    if (hookFilled(bool(m_deps.storeMuted), "voice: tour music player", "store muted"))
        m_deps.storeMuted(m_muted);
    // stop() leaves m_wanted alone, which is how unmuting knows to bring the music back.
    if (m_muted)
        stop();
    else if (m_wanted)
        start();
}

bool TourMusicPlayer::ensureOutput()
{
    if (m_deps.output->isRunning())
        return true;
    TourMixer* mixer = &m_mixer;
    if (m_deps.output->start(int(m_pad.sampleRate()), 2,
                             [mixer](float* out, int frames) { mixer->render(out, frames, 2); }))
        return true;
    diagnosticLog(QStringLiteral("welcome: music didn't start: ") + m_deps.output->errorString());
    return false;
}

void TourMusicPlayer::outputFailed(const QString& error)
{
    diagnosticLog(QStringLiteral("welcome: music didn't start: ") + error);
    // The duck and loop timers check m_playing when they fire, so clearing it ends both chains.
    setPlaying(false);
}

void TourMusicPlayer::start()
{
    // Noted even when muted, so that a later unmute starts the music.
    m_wanted = true;
    if (m_muted || m_playing)
        return;
    m_startPending = true;
    // The step already under way picks up m_startPending when it completes; a second one would be
    // redundant.
    if (m_decoding || m_findingRate)
        return;
    // An output still running, for instance during a fade-out, keeps its rate, so the rate isn't
    // asked for again.
    if (m_deps.output->isRunning()) {
        play();
        return;
    }
    m_findingRate = true;
    m_deps.output->findPreferredSampleRate([self = QPointer<TourMusicPlayer>(this)](int preferred) {
        if (!self)
            return;
        self->m_findingRate = false;
        self->m_pad.setSampleRate(preferred > 0 ? preferred : defaultRate);
        // A stop or a mute may have come while the rate was being found, so the conditions of
        // start() are checked again.
        if (self->m_startPending && self->m_wanted && !self->m_muted && !self->m_playing)
            self->play();
    });
}

void TourMusicPlayer::play()
{
    m_startPending = false;
    const QString path = trackPath();
    if (path.isEmpty()) {
        // Cancels a shutdown left by an earlier stop(), which would otherwise silence the new
        // music.
        m_stopTask.reset();
        m_mixer.setPadOn(true);
        m_pad.setTarget(m_ducked ? 0.25f : 1.0f);
        if (!ensureOutput())
            return;
        setPlaying(true);
        watchDucking();
        return;
    }
    // Decoded once, at the mix's rate, so the duration and seams are exact.
    if (!m_track || path != m_trackPath || m_track->sampleRate != int(m_pad.sampleRate())) {
        // The flag was cleared at the top, so it is set again for takeTrack() to find; a stop() in
        // between clears it.
        m_decoding = true;
        m_startPending = true;
        decode(this, path, int(m_pad.sampleRate()));
        return;
    }
    playTrack();
}

QCoro::Task<> TourMusicPlayer::decode(QPointer<TourMusicPlayer> self, QString path, int sampleRate)
{
    // The job captures copies and no player, so the worker doesn't touch main-thread state.
    std::function<Decoded()> job = [path, sampleRate] {
        Decoded decoded;
        DecodedTrack track = decodeTrack(path, sampleRate, &decoded.error);
        // An empty result leaves the pointer null, which takeTrack() treats as a failure.
        if (track.frames() > 0)
            decoded.track = std::make_shared<const DecodedTrack>(std::move(track));
        return decoded;
    };
    QCoro::Task<Decoded> decoding = offMainThread<Decoded>(std::move(job));
    const Decoded decoded = co_await std::move(decoding);
    // A player destroyed meanwhile gets nothing.
    if (self)
        self->takeTrack(path, decoded.track, decoded.error);
}

void TourMusicPlayer::takeTrack(const QString& path, std::shared_ptr<const DecodedTrack> track, const QString& error)
{
    m_decoding = false;
    // The pending start is used up whether or not the decode succeeded.
    const bool startNow = std::exchange(m_startPending, false) && m_wanted && !m_muted;
    if (!track) {
        diagnosticLog(QStringLiteral("welcome: music track didn't play: ") + error);
        return;
    }
    m_track = std::move(track);
    m_trackPath = path;
    m_mixer.setTrack(m_track);
    // Goes on with this track unless the file or the mix's rate changed since.
    if (startNow && !m_playing)
        play();
}

void TourMusicPlayer::playTrack()
{
    m_stopTask.reset();
    m_mixer.setPadOn(false);
    // After a stop in the middle of a seam two copies may still be fading; the outgoing one is
    // cut, and its clean-up dropped, so that one player is left to go on.
    if (m_nextPlayer) {
        m_mixer.stop(*m_nextPlayer);
        m_nextPlayer.reset();
        m_nextRun.reset();
    }
    m_cleanUps.clear();
    // A player still fading out after a stop is reused from where it is.
    if (!m_player || !m_mixer.isPlaying(*m_player)) {
        m_player = 0;
        m_playerRun = m_mixer.start(0);
    } else {
        m_mixer.fade(*m_player, 0, 0);
    }
    if (!ensureOutput())
        return;
    // A reused player may still repeat from a short track; scheduleLoop() decides this anew.
    m_mixer.setRepeat(*m_player, false);
    m_mixer.fade(*m_player, m_ducked ? duckedVolume : fullVolume, 2.0);
    setPlaying(true);
    scheduleLoop();
    watchDucking();
}

void TourMusicPlayer::scheduleLoop()
{
    m_loopTask.reset();
    if (!m_player || !m_track)
        return;
    // Up to 6 s, twice the 3 s overlap, the mixer repeats the track itself and no seam is timed.
    if (m_track->duration() <= shortTrack) {
        m_mixer.setRepeat(*m_player, true);
        return;
    }
    // A 60 s track at its beginning gets its seam after 57 s, one reused at 20 s after 37 s.
    const double wait = std::max(0.0, m_track->duration() - m_mixer.currentTime(*m_player) - loopOverlap);
    m_loopTask = m_deps.clock->after(wait, [this] { crossfade(); });
}

// The seam: a new copy fades in over the last 3 s of the old one.
void TourMusicPlayer::crossfade()
{
    if (!m_playing || !m_player)
        return;
    const int old = *m_player;
    // With two players, 0 and 1, this is the other one.
    const int fresh = 1 - old;
    const quint64 oldRun = m_playerRun;
    m_playerRun = m_mixer.start(fresh);
    m_mixer.fade(fresh, m_ducked ? duckedVolume : fullVolume, loopOverlap);
    m_mixer.fade(old, 0, loopOverlap);
    // Despite the name, m_nextPlayer holds the copy that is fading out.
    m_nextPlayer = old;
    m_nextRun = oldRun;
    m_player = fresh;
    // 0.2 s after the fade the old copy is stopped by its run number, so a newer run on the same
    // player isn't touched.
    m_cleanUps[oldRun] = m_deps.clock->after(loopOverlap + 0.2, [this, old, oldRun] {
        m_mixer.stop(old, oldRun);
        if (m_nextRun == oldRun) {
            m_nextPlayer.reset();
            m_nextRun.reset();
        }
        m_cleanUps.erase(oldRun);
    });
    scheduleLoop();
}

bool TourMusicPlayer::shouldDuck() const
{
    if (m_deps.pace && m_deps.pace->isSpeaking())
        return true;
    if (m_deps.voiceBusy && m_deps.voiceBusy())
        return true;
    return m_deps.assistantListening && m_deps.assistantListening();
}

void TourMusicPlayer::watchDucking()
{
    // A new quiet spell begins here, so music starts ducked even when nobody speaks.
    m_quietSince.reset();
    duckTick();
}

// The first 0.5 s of every quiet spell still counts as ducked.
void TourMusicPlayer::duckTick()
{
    m_duckWatch.reset();
    if (!m_playing)
        return;
    if (shouldDuck()) {
        m_quietSince.reset();
        if (!m_ducked)
            setDucked(true);
    } else {
        const double now = m_deps.clock->now();
        if (!m_quietSince)
            m_quietSince = now;
        // With quiet since 10.00 and a tick each 0.15 s, 10.45 is still ducked and 10.60 brings
        // the volume back.
        const bool stay = now - *m_quietSince < quietHold;
        if (m_ducked != stay)
            setDucked(stay);
    }
    m_duckWatch = m_deps.clock->after(duckPoll, [this] { duckTick(); });
}

void TourMusicPlayer::setDucked(bool ducked)
{
    m_ducked = ducked;
    if (m_player)
        m_mixer.fade(*m_player, ducked ? duckedVolume : fullVolume, ducked ? 0.35 : 1.2);
    // The outgoing copy is hurried to silence, so it doesn't sound over the speech for the rest of
    // the seam.
    if (ducked && m_nextPlayer && m_mixer.isPlaying(*m_nextPlayer))
        m_mixer.fade(*m_nextPlayer, 0, 0.35);
    m_pad.setTarget(ducked ? 0.25f : 1.0f);
}

void TourMusicPlayer::stop()
{
    // Comes before the early return, so a start still waiting for its rate or decode is dropped
    // too.
    m_startPending = false;
    if (!m_playing)
        return;
    m_duckWatch.reset();
    m_pad.setTarget(0);
    m_loopTask.reset();
    if (m_player)
        m_mixer.fade(*m_player, 0, 1.5);
    if (m_nextPlayer)
        m_mixer.fade(*m_nextPlayer, 0, 1.5);
    setPlaying(false);
    // 1.8 s outlasts the 1.5 s fades, so the output isn't cut off while they can still be heard.
    m_stopTask = m_deps.clock->after(shutdownDelay, [this] {
        if (m_playing)
            return;
        m_deps.output->stop();
        for (int p = 0; p < TourMixer::playerCount; ++p)
            m_mixer.stop(p);
        // With no player set, the next playTrack() starts the track from its beginning.
        m_player.reset();
        m_nextPlayer.reset();
        m_nextRun.reset();
        m_cleanUps.clear();
    });
}

} // namespace vimsel
