#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <optional>

namespace vimsel {

// The picture of a lesson step: a part of the guide's screenshot, scaled
// down to at most 900 × 1600 pixels and about two million pixels, kept as
// a JPEG of quality 75.
class StepPicture {
public:
    static constexpr qint64 screenshotByteLimit = 20'000'000;
    static constexpr int screenshotSideLimit = 12'000;
    static constexpr qint64 screenshotPixelLimit = 60'000'000;
    static constexpr qint64 byteLimit = 5'000'000;
    static constexpr int widthLimit = 900;
    static constexpr int heightLimit = 1600;
    static constexpr double pixelTarget = 2'000'000;
    static constexpr int jpegQuality = 75;

    // The part `unit` (fractions of the picture, top-left origin) of an
    // encoded screenshot; none when the data, the part or the result is
    // out of bounds.
    static std::optional<QByteArray> crop(const QByteArray& screenshot, const QRectF& unit);
    // The size a crop of `size` is scaled to.
    static QSize scaledSize(QSize size);
    // The pixel size an encoded picture reports before decoding; none when
    // it reports none.
    static std::optional<QSize> reportedSize(const QByteArray& data);
    // Whether a stored picture's size is within the step limits.
    static bool withinLimits(QSize size);
};

} // namespace vimsel
