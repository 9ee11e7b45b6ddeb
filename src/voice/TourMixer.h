#pragma once

#include "voice/TourPad.h"
#include "voice/TrackDecoder.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace vimsel {

// The tour's one stereo mix: two players of the decoded track, each with a
// volume ramp, and the synthesised pad. Main-thread changes and the render
// take one lock, once per render cycle; render() allocates nothing.
class TourMixer {
public:
    static constexpr int playerCount = 2;
    static constexpr int chunkFrames = 4096;

    explicit TourMixer(TourPad& pad);

    void setTrack(std::shared_ptr<const DecodedTrack> track);
    // The pad plays only while on.
    void setPadOn(bool on);

    // Starts a player from the track's beginning at volume 0; returns the
    // run's number.
    quint64 start(int player);
    void stop(int player);
    // Stops the player only while it still plays that run.
    void stop(int player, quint64 run);
    // A repeating player starts the track over at its end, without a seam.
    void setRepeat(int player, bool repeat);
    // Moves the volume linearly to `volume` over `seconds`.
    void fade(int player, float volume, double seconds);

    bool isPlaying(int player) const;
    double currentTime(int player) const;
    float volume(int player) const;

    void render(float* interleaved, int frames, int channels);

private:
    struct Player {
        bool playing = false;
        bool repeat = false;
        qsizetype position = 0;
        float volume = 0;
        float target = 0;
        float step = 0;
        quint64 run = 0;
    };

    TourPad& m_pad;
    mutable std::mutex m_lock;
    std::shared_ptr<const DecodedTrack> m_track;
    std::array<Player, playerCount> m_players;
    bool m_padOn = false;
    quint64 m_runs = 0;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

} // namespace vimsel
