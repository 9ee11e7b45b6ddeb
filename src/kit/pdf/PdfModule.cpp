// The PDF module: the functions of PdfModule.h over poppler's C++ interface.
// Nothing thrown leaves it.

#include "kit/pdf/PdfModule.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <memory>
#include <string>

// What the opaque C handle points to. Only opened() makes one, and only around a loaded, unlocked
// document, so the functions below test the handle but not the pointer inside it.
struct vimsel_pdf {
    std::unique_ptr<poppler::document> document;
};

namespace {

// Damaged files would fill the log with poppler's complaints.
[[maybe_unused]] const bool quiet = [] {
    // Runs during static initialisation, when the module is loaded, and so before any document is
    // opened.
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    return true;
}();

vimsel_pdf* opened(poppler::document* loaded)
{
    // Takes ownership before the checks, so a locked document is deleted on the early return.
    std::unique_ptr<poppler::document> document(loaded);
    if (!document || document->is_locked())
        return nullptr;
    return new vimsel_pdf{std::move(document)};
}

std::unique_ptr<poppler::page> page(vimsel_pdf* pdf, int index)
{
    // The one place where handles and page numbers are checked. With 3 pages, indexes 0 to 2 pass,
    // while -1 and 3 give null, which callers turn into -1.
    if (!pdf || index < 0 || index >= pdf->document->pages())
        return nullptr;
    return std::unique_ptr<poppler::page>(pdf->document->create_page(index));
}

} // namespace

// C linkage keeps the plain names and default visibility exports them, so that each function can
// be found by name in the loaded module.
#define VIMSEL_PDF_EXPORT extern "C" __attribute__((visibility("default")))

VIMSEL_PDF_EXPORT vimsel_pdf* vimsel_pdf_open_file(const char* path)
{
    try {
        // The catch is needed because an exception must not cross the C interface into the
        // program.
        return path ? opened(poppler::document::load_from_file(path)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

VIMSEL_PDF_EXPORT vimsel_pdf* vimsel_pdf_open_data(const char* data, int size)
{
    try {
        // Poppler reads from the caller's memory here instead of taking a copy, so the bytes have
        // to stay put until vimsel_pdf_close.
        return data && size > 0 ? opened(poppler::document::load_from_raw_data(data, size)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

VIMSEL_PDF_EXPORT void vimsel_pdf_close(vimsel_pdf* document)
{
    delete document;
}

VIMSEL_PDF_EXPORT int vimsel_pdf_pages(vimsel_pdf* document)
{
    return document ? document->document->pages() : -1;
}

VIMSEL_PDF_EXPORT int vimsel_pdf_page_text(vimsel_pdf* document, int index, vimsel_pdf_text_sink sink, void* context)
{
    try {
        const std::unique_ptr<poppler::page> read = page(document, index);
        if (!read || !sink)
            return -1;
        // An empty rectangle asks poppler for the whole page. The UTF-8 bytes are a local array
        // passed with their length, so a sink must copy what it wants to keep before it returns.
        const poppler::byte_array text =
            read->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        sink(text.data(), text.size(), context);
        return 0;
    } catch (...) {
        return -1;
    }
}

VIMSEL_PDF_EXPORT int vimsel_pdf_page_size(vimsel_pdf* document, int index, double* width, double* height)
{
    try {
        const std::unique_ptr<poppler::page> read = page(document, index);
        if (!read || !width || !height)
            return -1;
        // Both outputs are written only after the page has been read; on -1 the caller's values
        // are as they were.
        const poppler::rectf box = read->page_rect();
        *width = box.width();
        *height = box.height();
        return 0;
    } catch (...) {
        return -1;
    }
}

VIMSEL_PDF_EXPORT int vimsel_pdf_render_page(vimsel_pdf* document, int index, double dpi, vimsel_pdf_image_sink sink,
                                             void* context)
{
    try {
        const std::unique_ptr<poppler::page> read = page(document, index);
        // Written as a negated comparison so that a NaN resolution is refused together with zero
        // and negative ones.
        if (!read || !sink || !(dpi > 0))
            return -1;
        poppler::page_renderer renderer;
        // Opaque white paper; areas the page leaves unpainted come out white, not transparent.
        renderer.set_paper_color(0xffffffff);
        renderer.set_image_format(poppler::image::format_argb32);
        renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
        const poppler::image image = renderer.render_page(read.get(), dpi, dpi);
        // The sink is told nothing about the pixel format, so an image in another one is refused
        // rather than passed on to be misread.
        if (!image.is_valid() || image.format() != poppler::image::format_argb32)
            return -1;
        // The rows may be padded, hence the separate bytes per row. The pixels belong to the local
        // image and are gone once this function returns.
        sink(reinterpret_cast<const unsigned char*>(image.const_data()), image.width(), image.height(),
             image.bytes_per_row(), context);
        return 0;
    } catch (...) {
        return -1;
    }
}
