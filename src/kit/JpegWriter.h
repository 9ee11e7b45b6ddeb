#pragma once

#include <QByteArray>
#include <QImage>

namespace vimsel {

// A picture as baseline JPEG through libjpeg, read straight from 32-bit
// pixels: what Qt's writer makes, without its copy of every row.
class JpegWriter {
public:
    // `quality` 1 to 100; empty when the picture is null or encoding fails.
    static QByteArray write(const QImage& image, int quality);
};

} // namespace vimsel
