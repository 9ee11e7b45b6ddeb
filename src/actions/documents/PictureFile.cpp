#include "actions/documents/PictureFile.h"

#include "store/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>

#include <memory>

namespace vimsel {

namespace {

constexpr qint64 allocationLimitBytes = qint64(PictureFile::allocationLimitMiB) * 1024 * 1024;

QImage fitted(const QImage& image)
{
    if (image.width() <= PictureFile::maxSide && image.height() <= PictureFile::maxSide)
        return image;
    return image.scaled(PictureFile::maxSide, PictureFile::maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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

// HEIC through libheif, which applies the picture's rotation and mirroring.
std::optional<QImage> loadHeif(const RegularFile& file)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    if (heif_context_read_from_file(context.get(), QFile::encodeName(file.procPath()).constData(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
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
    return fitted(view.copy());
}

} // namespace

std::optional<QImage> PictureFile::load(const QString& path)
{
    const std::optional<RegularFile> file = RegularFile::open(path);
    if (!file)
        return std::nullopt;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif"))
        return loadHeif(*file);
    QImageReader::setAllocationLimit(allocationLimitMiB);
    // The format comes from the content: the opened file's name has no suffix.
    QImageReader reader(file->procPath());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > allocationLimitBytes)
        return std::nullopt;
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)
        && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return fitted(image);
}

} // namespace vimsel
