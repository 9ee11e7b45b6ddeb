#pragma once

#include <QString>

namespace vimsel {

// Why a voice stream ended without its audio: the transport failed, it was
// cancelled, or the service answered with a status other than 200.
struct StreamError {
    enum class Kind { transport, cancelled, service };

    Kind kind = Kind::transport;
    // The HTTP status of a service answer, else 0.
    int status = 0;
    QString description;
};

} // namespace vimsel
