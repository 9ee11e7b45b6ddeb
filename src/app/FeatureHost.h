#pragma once

#include "app/AppServices.h"

namespace vimsel {

// What the delegate's helpers reach in common: the services, the store and
// its settings, and the features made on first use.
class FeatureHost {
public:
    virtual const AppServices& services() const = 0;
    virtual Store& store() = 0;
    virtual const Settings& settings() const = 0;
    virtual DictationController& controller() = 0;
    virtual MeetingRecorder& meetings() = 0;
    virtual LibraryServer& library() = 0;

protected:
    ~FeatureHost() = default;
};

} // namespace vimsel
