#pragma once

#include <QString>

namespace vimsel::platform {

// Starts the desktop's default application for a kind of content.
class DefaultApps {
public:
    virtual ~DefaultApps() = default;
    // False when there is none or it would not start.
    virtual bool launchDefaultFor(const QString& mimeType) = 0;
    // Whether some application opens links of the URL scheme ("obsidian").
    virtual bool handlesScheme(const QString& scheme) = 0;
};

} // namespace vimsel::platform
