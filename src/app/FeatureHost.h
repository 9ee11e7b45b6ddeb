#pragma once

#include "app/AppServices.h"

namespace vimsel {

// What the delegate's helpers reach in common: the store and its settings,
// and the features made on first use. Each helper takes the services it
// uses at construction (its own `Services`), not all of AppServices.
class FeatureHost {
public:
    virtual Store& store() = 0;
    virtual const Settings& settings() const = 0;
    virtual DictationController& controller() = 0;
    virtual MeetingRecorder& meetings() = 0;
    virtual LibraryServer& library() = 0;

protected:
    ~FeatureHost() = default;
};

} // namespace vimsel
