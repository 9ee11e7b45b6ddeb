// 160-pixel thumbnails of a 24-megapixel JPEG and of a PDF's first page,
// each beside the bare library call that does the same work in this
// process: libjpeg decoding at the smallest DCT scale that still covers
// 160 pixels, then a smooth scale to 160; poppler rendering the first page
// at 160 pixels. The target is a ratio of at most 1.5 for each.

#include "jobpage/FileThumbnails.h"
#include "MedianTime.h"
#include "ResultLine.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

// The picture decoded by libjpeg at 1/2, 1/4 or 1/8 where that still
// leaves `side` pixels, then scaled smoothly to fit `side`.
QImage bareJpeg(const QString& path, int side)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    const unsigned longer = std::max(decoder.image_width, decoder.image_height);
    decoder.scale_num = 1;
    decoder.scale_denom = 1;
    while (decoder.scale_denom < 8 && longer / (decoder.scale_denom * 2) >= unsigned(side))
        decoder.scale_denom *= 2;
    decoder.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&decoder);
    QImage image(int(decoder.output_width), int(decoder.output_height), QImage::Format_RGB32);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = image.scanLine(int(decoder.output_scanline));
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The first page rendered by poppler at `side` pixels on its longer side.
QImage barePdf(const QString& path, int side)
{
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    const std::unique_ptr<poppler::page> page(document ? document->create_page(0) : nullptr);
    if (!page)
        return {};
    const poppler::rectf box = page->page_rect();
    const double dpi = 72.0 * side / std::max(box.width(), box.height());
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    const poppler::image rendered = renderer.render_page(page.get(), dpi, dpi);
    return QImage(reinterpret_cast<const uchar*>(rendered.const_data()), rendered.width(), rendered.height(),
                  rendered.bytes_per_row(), QImage::Format_ARGB32)
        .copy();
}

void report(const char* what, double ours, double floor, const char* floorName)
{
    std::printf("%s: ours %.1f ms, %s %.1f ms, ratio %.2f (target <= 1.50)\n", what, ours, floorName, floor,
                ours / floor);
    bench::printResult(what, ours, floor, bench::Target::ratio(1.5));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
    }
    if (!photo.save(jpeg, "JPEG", 90))
        return 1;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int i = 0; i < 40; ++i)
            painter.drawText(200, 200 + i * 200, QStringLiteral("A line of the first page, number %1").arg(i));
    }
    if (FileThumbnails::make(jpeg, 160).isNull() || FileThumbnails::make(pdf, 160).isNull()
        || FileThumbnails::make(jpeg, 160).size() != bareJpeg(jpeg, 160).size()
        || FileThumbnails::make(pdf, 160).size() != barePdf(pdf, 160).size()) {
        std::printf("the floors' pictures are not of our size\n");
        return 1;
    }
    // Each made once above, so that neither pays for loading its code.
    const double ourJpeg = bench::medianMs([&] { FileThumbnails::make(jpeg, 160); }, 5);
    const double bareJpegMs = bench::medianMs([&] { bareJpeg(jpeg, 160); }, 5);
    const double ourPdf = bench::medianMs([&] { FileThumbnails::make(pdf, 160); }, 5);
    const double barePdfMs = bench::medianMs([&] { barePdf(pdf, 160); }, 5);
    report("thumbnail of a 24-megapixel JPEG", ourJpeg, bareJpegMs, "bare libjpeg");
    report("thumbnail of a PDF's first page", ourPdf, barePdfMs, "bare poppler");
    return 0;
}
