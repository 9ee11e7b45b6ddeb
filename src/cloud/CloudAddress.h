#pragma once

#include "cloud/CloudResult.h"

#include <QString>
#include <QUrl>

namespace vimsel {

// Where account requests go: the API base followed directly by the path.
// The address must use https, or plain http to this machine only, since
// requests carry the account token or the codes that fetch one.
class CloudAddress {
public:
    static constexpr const char* badAddress = "Bad Vimsel Cloud address";
    static constexpr const char* insecureAddress =
        "Bad Vimsel Cloud address: it must begin with https://";

    // `path` begins with "/". Blanks and trailing slashes of the base are
    // dropped. Fails with `server`, status 0.
    static CloudResult<QUrl> resolve(const QString& base, const QString& path);

    // 127.0.0.0/8, ::1 or "localhost".
    static bool isLoopbackHost(const QString& host);
};

} // namespace vimsel
