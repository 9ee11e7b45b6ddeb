#pragma once

namespace vimsel::platform {

// What the system says about the network path the process would use now.
struct NetworkPath {
    enum class Status {
        Unknown, // the system cannot tell
        Satisfied,
        Unsatisfied,
        RequiresConnection,
    };

    Status status = Status::Unknown;
    bool supportsDNS = false;
    bool supportsIPv4 = false;
    bool supportsIPv6 = false;
    bool hasGateway = false;

    bool operator==(const NetworkPath&) const = default;
};

} // namespace vimsel::platform
