#pragma once

#include <stddef.h>

// The PDF module's functions (vimsel-pdf.so, made of PdfModule.cpp over
// poppler). A C interface, so that the program opens the module, and poppler
// with the libraries it brings, when a PDF is first read. A document is not
// safe to share between threads. Functions returning int answer 0 when done
// and -1 when not; each sink is called once, during the call.
extern "C" {

typedef struct vimsel_pdf vimsel_pdf;
typedef void (*vimsel_pdf_text_sink)(const char* utf8, size_t size, void* context);
typedef void (*vimsel_pdf_image_sink)(const unsigned char* argb32, int width, int height, int bytesPerRow,
                                      void* context);

// Null when the file or the bytes are not a PDF that opens, or it is locked.
// The bytes must outlive the document.
vimsel_pdf* vimsel_pdf_open_file(const char* path);
vimsel_pdf* vimsel_pdf_open_data(const char* data, int size);
void vimsel_pdf_close(vimsel_pdf* document);
int vimsel_pdf_pages(vimsel_pdf* document);
// The page's text in reading order, as UTF-8.
int vimsel_pdf_page_text(vimsel_pdf* document, int index, vimsel_pdf_text_sink sink, void* context);
// The page's size in points.
int vimsel_pdf_page_size(vimsel_pdf* document, int index, double* width, double* height);
// The page drawn on white at `dpi`, text and lines antialiased.
int vimsel_pdf_render_page(vimsel_pdf* document, int index, double dpi, vimsel_pdf_image_sink sink, void* context);
}
