#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vimsel {

// A picture file decoded for text recognition: its orientation applied,
// scaled to fit `maxSide` pixels on its longer side. A picture whose full
// decode would need more than `allocationLimitMiB` reads as none.
class PictureFile {
public:
    static constexpr int maxSide = 4096;
    static constexpr int allocationLimitMiB = 256;

    static std::optional<QImage> load(const QString& path);
};

} // namespace vimsel
