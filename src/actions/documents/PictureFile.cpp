#include "actions/documents/PictureFile.h"

#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>

#include <memory>

namespace vimsel {

namespace {

constexpr qint64 allocationLimitBytes = qint64(PictureFile::allocationLimitMiB) * 1024 * 1024;

QImage fitted(const QImage& image, int side)
{
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

bool isHeif(const QString& suffix)
{
    const QString ext = suffix.toLower();
    return ext == QLatin1String("heic") || ext == QLatin1String("heif");
}

// HEIC through libheif, which applies the picture's rotation and mirroring.
std::optional<QImage> decodeHeif(heif_context* context, int side)
{
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context, &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || width * height * 4 > allocationLimitBytes)
        return std::nullopt;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image, ImageFree> image(rawImage);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels)
        return std::nullopt;
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    const QImage view(pixels, w, h, stride, QImage::Format_RGBA8888);
    return fitted(view.copy(), side);
}

std::optional<QImage> read(QImageReader& reader, int side)
{
    QImageReader::setAllocationLimit(PictureFile::allocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > allocationLimitBytes)
        return std::nullopt;
    // Oriented a quarter turn, the stored sides are the other way round.
    const int longer = size.isValid() ? std::max(size.width(), size.height()) : 0;
    if (longer > side && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return fitted(image, side);
}

} // namespace

std::optional<QImage> PictureFile::load(const QString& path, int side)
{
    // A regular file only, read through the opened file whatever stands at
    // the path later.
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    if (isHeif(QFileInfo(path).suffix())) {
        const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
        if (!context
            || heif_context_read_from_file(context.get(), QFile::encodeName(file->procPath()).constData(), nullptr).code
                != heif_error_Ok)
            return std::nullopt;
        return decodeHeif(context.get(), side);
    }
    // The opened file's name has no suffix: the format comes from the content.
    QImageReader reader(file->procPath());
    return read(reader, side);
}

std::optional<QImage> PictureFile::decode(const QByteArray& bytes, const QString& suffix, int side)
{
    if (isHeif(suffix)) {
        const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
        if (!context
            || heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()),
                                                          nullptr)
                   .code
                != heif_error_Ok)
            return std::nullopt;
        return decodeHeif(context.get(), side);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return read(reader, side);
}

} // namespace vimsel
