#include "platform/input/KeyTwins.h"

#include <algorithm>

namespace vimsel::platform {

void KeyTwins::forgetBefore(unsigned long time)
{
    // The difference on the 32-bit clock: a copy from before the clock
    // wrapped is a little older, not far in the future.
    const auto age = [time](const Lone& lone) { return qint32(quint32(time) - quint32(lone.event.time)); };
    std::erase_if(m_lone, [&age](const Lone& lone) { return age(lone) > qint32(forgottenAfterMs); });
}

void KeyTwins::handedOnAlone(const Event& event, InputEvent::Source source)
{
    forgetBefore(event.time);
    m_lone.push_back({event, source});
    while (m_lone.size() > size_t(kept))
        m_lone.pop_front();
}

std::optional<InputEvent::Source> KeyTwins::takeTwin(const Event& event)
{
    forgetBefore(event.time);
    const auto twin = std::find_if(m_lone.begin(), m_lone.end(), [&event](const Lone& lone) {
        return lone.event.grabbed != event.grabbed && lone.event.button == event.button
               && lone.event.press == event.press && lone.event.detail == event.detail
               && quint32(lone.event.time) == quint32(event.time);
    });
    if (twin == m_lone.end())
        return std::nullopt;
    const InputEvent::Source source = twin->source;
    m_lone.erase(twin);
    return source;
}

} // namespace vimsel::platform
