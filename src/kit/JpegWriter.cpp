#include "kit/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace vimsel {

namespace {

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Only plain data lives here, so leaving it through longjmp is sound.
bool encode(const uchar* pixels, int width, int height, qsizetype stride, int quality, unsigned char** out,
            unsigned long* size)
{
    jpeg_compress_struct info;
    Failure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = fail;
    failure.manager.output_message = [](j_common_ptr) {};
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    // A 0xAARRGGBB word in memory on a little-endian machine.
    info.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(pixels + qsizetype(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray JpegWriter::write(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    // Alpha is left out as Qt's writer leaves it, premultiplied or not.
    QImage pixels = image;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32
        && pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels.convertTo(QImage::Format_RGB32);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool done = encode(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                             std::clamp(quality, 1, 100), &out, &size);
    QByteArray jpeg = done ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    std::free(out);
    return jpeg;
}

} // namespace vimsel
