#include "platform/input/KeyTwins.h"

#include <algorithm>

namespace vimsel::platform {

void KeyTwins::handedOnAlone(const Event& event, InputEvent::Source source)
{
    m_lone.push_back({event, source});
    while (m_lone.size() > size_t(kept))
        m_lone.pop_front();
}

std::optional<InputEvent::Source> KeyTwins::takeTwin(const Event& event)
{
    const auto twin = std::find_if(m_lone.begin(), m_lone.end(), [&event](const Lone& lone) {
        return lone.event.grabbed != event.grabbed && lone.event.button == event.button
               && lone.event.press == event.press && lone.event.detail == event.detail
               && lone.event.time == event.time;
    });
    if (twin == m_lone.end())
        return std::nullopt;
    const InputEvent::Source source = twin->source;
    m_lone.erase(twin);
    return source;
}

} // namespace vimsel::platform
