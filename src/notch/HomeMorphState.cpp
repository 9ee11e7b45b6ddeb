#include "notch/HomeMorphState.h"

namespace vimsel {

void HomeMorphState::resetForClose()
{
    setPinned(false);
    setPage(Page::Home);
    setMorning({});
    setMorningLine(std::nullopt);
    setHovered(std::nullopt);
    setStopping(std::nullopt);
    setRetrying(std::nullopt);
}

QString HomeMorphState::text(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

} // namespace vimsel
