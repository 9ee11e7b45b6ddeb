#pragma once

#include "app/AppServices.h"
#include "app/stubs/UnavailableServices.h"

#include <functional>
#include <memory>

namespace vimsel {

// The stand-ins of the areas not built yet, one block per area in
// provide(): none pretends to work (see UnavailableServices.h). An area that
// lands takes its block out, fills its slots from its own composition, and
// takes its rows out of tst_composition's waiting table.
class StandInsComposition {
public:
    struct Needs {
        std::function<void(SettingsNavigation::Tab)> showSettings;
    };

    explicit StandInsComposition(const Needs& needs);
    ~StandInsComposition();

    // meetings.*
    void provide(AppServices& services);
};

} // namespace vimsel
