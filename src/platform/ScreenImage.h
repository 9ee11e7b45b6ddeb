#pragma once

#include <QByteArray>
#include <QSize>

namespace vimsel::platform {

// A picture of the screen: 32-bit premultiplied ARGB pixels (the native
// byte order of a 0xAARRGGBB word), rows of width × 4 bytes, top row first.
struct ScreenImage {
    QSize size;
    QByteArray pixels;

    bool isNull() const { return size.isEmpty() || pixels.size() < qsizetype(size.width()) * size.height() * 4; }
};

} // namespace vimsel::platform
