#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace vimsel {

// A picture file decoded with its orientation applied, scaled to fit `side`
// pixels on its longer side (decoded small where the format allows). A
// picture whose full decode would need more than `allocationLimitMiB`
// reads as none.
class PictureFile {
public:
    static constexpr int maxSide = 4096;
    static constexpr int allocationLimitMiB = 256;

    static std::optional<QImage> load(const QString& path, int side = maxSide);
    // The same from the file's bytes; `suffix` names the format ("heic").
    static std::optional<QImage> decode(const QByteArray& bytes, const QString& suffix, int side = maxSide);
};

} // namespace vimsel
