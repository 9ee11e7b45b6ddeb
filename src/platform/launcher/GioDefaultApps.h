#pragma once

#include "platform/DefaultApps.h"

namespace vimsel::platform {

// The default application of a content type as the desktop's MIME
// associations name it, started without a file.
class GioDefaultApps final : public DefaultApps {
public:
    bool launchDefaultFor(const QString& mimeType) override;
    bool handlesScheme(const QString& scheme) override;
};

} // namespace vimsel::platform
