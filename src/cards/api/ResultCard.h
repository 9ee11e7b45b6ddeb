#pragma once

#include "cards/api/CardPanelOwner.h"

namespace vimsel {

class ResultCard : public CardPanelOwner {};

} // namespace vimsel
