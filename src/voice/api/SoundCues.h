#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// Short interface sounds.
class SoundCues {
public:
    // In this order; the names are the case names.
    enum class Cue {
        pen, pop, build, whoosh, notice, done, tick, send, receive, highlighter, ping, stamp, tada, sparkle,
        nope, ding, clear, photo, paper, sticky, typeKeys, slide, open, close, eraser, boing, question, launch,
        needsYou, start, stop, error, nothingHeard, meetingStart, meetingStop
    };
    static constexpr int cueCount = 35;

    static QString name(Cue cue);
    static std::optional<Cue> cue(const QString& name);

    virtual ~SoundCues() = default;
    // Plays the cue once at the volume (1.0 is full); a cue that is not
    // allowed, too soon after itself or cannot be played is not heard.
    virtual void play(Cue cue, double volume) = 0;
};

} // namespace vimsel
