#pragma once

#include "platform/FilePreview.h"

namespace vimsel::platform {

// The GNOME previewer over D-Bus (org.gnome.NautilusPreviewer, from the
// gnome-sushi package): ShowFile(uri, window id, false), never waited on.
class SushiFilePreview final : public FilePreview {
public:
    static constexpr const char* service = "org.gnome.NautilusPreviewer";
    static constexpr const char* path = "/org/gnome/NautilusPreviewer";

    void show(const QString& file, quint64 window) override;
};

} // namespace vimsel::platform
