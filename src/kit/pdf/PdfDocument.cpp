/*
 * Wraps the C interface of PdfModule.h in a C++ object that owns one open handle. The two
 * factories return an object only once the module has given a handle, so the other methods need no
 * null check. Text and pixels come back through sinks that fill a local Qt value while the call
 * runs, so a failed call leaves that value empty.
 */
#include "kit/pdf/PdfDocument.h"

#include "kit/pdf/PdfModule.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace vimsel {

std::unique_ptr<PdfDocument> PdfDocument::open(const QString& file)
{
    vimsel_pdf* handle = vimsel_pdf_open_file(QFile::encodeName(file).constData());
    return handle ? std::unique_ptr<PdfDocument>(new PdfDocument(handle, {})) : nullptr;
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(QByteArray bytes)
{
    // The module takes the size as an int, so a larger array is refused before the cast below
    // could cut it.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    vimsel_pdf* handle = vimsel_pdf_open_data(bytes.constData(), int(bytes.size()));
    // The handle keeps reading the buffer passed above. Moving the array hands that same buffer on
    // to m_bytes, so the pointer stays good for the document's life.
    return handle ? std::unique_ptr<PdfDocument>(new PdfDocument(handle, std::move(bytes))) : nullptr;
}

PdfDocument::PdfDocument(vimsel_pdf* handle, QByteArray bytes)
    : m_handle(handle)
    , m_bytes(std::move(bytes))
{
}

PdfDocument::~PdfDocument()
{
    // Runs before m_bytes is destroyed, so the buffer outlives the handle that reads it.
    vimsel_pdf_close(m_handle);
}

int PdfDocument::pages() const
{
    // The module answers -1 on failure; callers see 0 pages and their loops simply do not run.
    return std::max(vimsel_pdf_pages(m_handle), 0);
}

QString PdfDocument::pageText(int index) const
{
    QString text;
    vimsel_pdf_page_text(
        m_handle, index,
        [](const char* utf8, size_t size, void* into) {
            *static_cast<QString*>(into) = QString::fromUtf8(utf8, qsizetype(size));
        },
        &text);
    return text;
}

QSizeF PdfDocument::pageSize(int index) const
{
    double width = 0;
    double height = 0;
    if (vimsel_pdf_page_size(m_handle, index, &width, &height) != 0)
        return {};
    return {width, height};
}

QImage PdfDocument::render(int index, double dpi) const
{
    QImage image;
    // The QImage built on the sink's pointer only borrows the pixels, which the module frees when
    // the call ends. The copy() gives the result its own memory.
    vimsel_pdf_render_page(
        m_handle, index, dpi,
        [](const unsigned char* argb32, int width, int height, int bytesPerRow, void* into) {
            *static_cast<QImage*>(into) = QImage(argb32, width, height, bytesPerRow, QImage::Format_ARGB32).copy();
        },
        &image);
    return image;
}

} // namespace vimsel
