#include "voice/api/SoundCues.h"

#include <array>

namespace vimsel {

namespace {

constexpr std::array<const char*, SoundCues::cueCount> cueNames{
    "pen", "pop", "build", "whoosh", "notice", "done", "tick", "send", "receive", "highlighter", "ping", "stamp",
    "tada", "sparkle", "nope", "ding", "clear", "photo", "paper", "sticky", "typeKeys", "slide", "open", "close",
    "eraser", "boing", "question", "launch", "needsYou", "start", "stop", "error", "nothingHeard", "meetingStart",
    "meetingStop"};

static_assert(int(SoundCues::Cue::meetingStop) + 1 == SoundCues::cueCount);

} // namespace

QString SoundCues::name(Cue cue)
{
    return QString::fromLatin1(cueNames[size_t(cue)]);
}

std::optional<SoundCues::Cue> SoundCues::cue(const QString& name)
{
    for (size_t i = 0; i < cueNames.size(); ++i) {
        if (name == QLatin1String(cueNames[i]))
            return Cue(i);
    }
    return std::nullopt;
}

} // namespace vimsel
