#include "jobpage/FileThumbnails.h"

#include "actions/documents/PictureFile.h"
#include "store/SafeFileReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <memory>

namespace vimsel {

namespace {

QImage firstPage(const QByteArray& bytes, int side)
{
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!document || document->is_locked() || document->pages() < 1)
        return {};
    const std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page)
        return {};
    const poppler::rectf box = page->page_rect();
    const double longer = std::max(box.width(), box.height());
    if (!(longer > 0))
        return {};
    const double dpi = 72.0 * side / longer;
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    const poppler::image rendered = renderer.render_page(page.get(), dpi, dpi);
    if (!rendered.is_valid() || rendered.format() != poppler::image::format_argb32)
        return {};
    const QImage view(reinterpret_cast<const uchar*>(rendered.const_data()), rendered.width(), rendered.height(),
                      rendered.bytes_per_row(), QImage::Format_ARGB32);
    return view.copy();
}

} // namespace

FileThumbnails::FileThumbnails(QObject* parent)
    : QObject(parent)
    , m_worker("vimsel.thumbnails")
{
}

FileThumbnails::~FileThumbnails() = default;

QImage FileThumbnails::make(const QString& path, int side)
{
    const SafeFileReader::Result read = SafeFileReader::read(path, sizeLimit);
    if (!read.isRead())
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf")
        return firstPage(read.bytes, side);
    return PictureFile::decode(read.bytes, suffix, side).value_or(QImage());
}

void FileThumbnails::request(const QString& path, std::function<void(const QImage&)> done)
{
    QPointer<FileThumbnails> self(this);
    m_worker.async([self, path, done = std::move(done)] {
        const QImage image = make(path, side);
        QMetaObject::invokeMethod(
            qApp, [self, image, done] {
                if (self)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace vimsel
