#pragma once

#include "cards/api/CardPanelOwner.h"

namespace vimsel {

class SuggestionStrip : public CardPanelOwner {};

} // namespace vimsel
