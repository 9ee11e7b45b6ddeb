/*
 * Adds the pad and the track's players into one output buffer. The setters change player state
 * under m_lock, and render() holds the same lock while it ramps volumes and moves positions, so a
 * change takes effect between two render calls. A fresh run starts silent and needs a fade() to be
 * heard.
 */
#include "voice/TourMixer.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

TourMixer::TourMixer(TourPad& pad)
    : m_pad(pad)
    , m_left(chunkFrames)
    , m_right(chunkFrames)
{
}

void TourMixer::setTrack(std::shared_ptr<const DecodedTrack> track)
{
    // Declared before the lock, so it is destroyed after the unlock and render() doesn't wait
    // while a large track is freed.
    std::shared_ptr<const DecodedTrack> previous;
    std::lock_guard lock(m_lock);
    previous = std::exchange(m_track, std::move(track));
}

void TourMixer::setPadOn(bool on)
{
    std::lock_guard lock(m_lock);
    m_padOn = on;
}

quint64 TourMixer::start(int player)
{
    std::lock_guard lock(m_lock);
    // The new run number makes a late stop(player, run) for an earlier run do nothing.
    m_players[size_t(player)] = Player{true, false, 0, 0, 0, 0, ++m_runs};
    return m_runs;
}

void TourMixer::stop(int player, quint64 run)
{
    std::lock_guard lock(m_lock);
    Player& p = m_players[size_t(player)];
    if (p.run == run)
        p.playing = false;
}

void TourMixer::stop(int player)
{
    std::lock_guard lock(m_lock);
    m_players[size_t(player)].playing = false;
}

void TourMixer::setRepeat(int player, bool repeat)
{
    std::lock_guard lock(m_lock);
    m_players[size_t(player)].repeat = repeat;
}

void TourMixer::fade(int player, float volume, double seconds)
{
    std::lock_guard lock(m_lock);
    Player& p = m_players[size_t(player)];
    p.target = volume;
    const double frames = seconds * (m_track ? m_track->sampleRate : 44'100);
    // The step is per frame: 0 to 0.35 over 2 s at 44,100 Hz is spread over 88,200 frames. For
    // less than one frame the whole distance is a single step.
    p.step = frames >= 1 ? float(std::abs(volume - p.volume) / frames) : std::abs(volume - p.volume);
}

bool TourMixer::isPlaying(int player) const
{
    std::lock_guard lock(m_lock);
    return m_players[size_t(player)].playing;
}

double TourMixer::currentTime(int player) const
{
    std::lock_guard lock(m_lock);
    return m_track && m_track->sampleRate > 0 ? double(m_players[size_t(player)].position) / m_track->sampleRate
                                              : 0.0;
}

float TourMixer::volume(int player) const
{
    std::lock_guard lock(m_lock);
    return m_players[size_t(player)].volume;
}

void TourMixer::render(float* out, int frames, int channels)
{
    std::fill(out, out + qsizetype(frames) * channels, 0.0f);
    std::lock_guard lock(m_lock);
    if (m_padOn) {
        // The scratch buffers hold 4096 frames, so a request for 10,000 is rendered as 4096, 4096
        // and 1808.
        for (int at = 0; at < frames; at += chunkFrames) {
            const int n = std::min(chunkFrames, frames - at);
            m_pad.render(m_left.data(), channels > 1 ? m_right.data() : nullptr, n);
            for (int i = 0; i < n; ++i) {
                float* frame = out + qsizetype(at + i) * channels;
                frame[0] += m_left[size_t(i)];
                if (channels > 1)
                    frame[1] += m_right[size_t(i)];
            }
        }
    }
    if (!m_track || m_track->frames() == 0)
        return;
    const std::vector<float>& track = m_track->samples;
    const qsizetype length = m_track->frames();
    for (Player& p : m_players) {
        for (int i = 0; i < frames && p.playing; ++i) {
            // min and max end the ramp exactly on the target instead of swinging past it.
            if (p.volume < p.target)
                p.volume = std::min(p.target, p.volume + p.step);
            else if (p.volume > p.target)
                p.volume = std::max(p.target, p.volume - p.step);
            const float l = track[size_t(p.position * 2)] * p.volume;
            const float r = track[size_t(p.position * 2 + 1)] * p.volume;
            float* frame = out + qsizetype(i) * channels;
            if (channels > 1) {
                frame[0] += l;
                frame[1] += r;
            } else {
                frame[0] += 0.5f * (l + r);
            }
            // Wrapping inside the loop lets a repeating player go on with the next frame of the
            // same buffer; without repeat, the loop condition ends it here.
            if (++p.position >= length) {
                p.position = 0;
                p.playing = p.repeat;
            }
        }
    }
}

} // namespace vimsel
