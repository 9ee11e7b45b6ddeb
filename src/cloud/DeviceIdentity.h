#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// This machine's stable identifier (/etc/machine-id), or no value when the
// system has none.
std::optional<QString> platformUUID();

// What every sign-in sends about this machine.
class DeviceIdentity {
public:
    // 32 lower-case hex digits: the first 16 bytes of SHA-256 over a fixed
    // prefix and the identifier. The same for every account and run.
    static QString derivedID(const QString& platformIdentifier);
    // The host name as the system gives it, or "Computer" when it gives none.
    static QString deviceName(const QString& hostName);
    static QString systemHostName();
};

} // namespace vimsel
