// Each function of the PDF module, defined as a call into the module, which
// loads on the first call of any of them: lib/vimsel/vimsel-pdf.so beside
// the program, or the build tree's for a program of the build tree (tests,
// benchmarks). Where it cannot be loaded, each answers as on a failure: a
// null pointer or -1.

#include "kit/pdf/PdfModule.h"

#include "platform/libraries/LoadedFunction.h"
#include "platform/libraries/OwnModule.h"

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries(
        vimsel::platform::ownModulePath("vimsel-pdf.so", VIMSEL_BUILD_TREE, VIMSEL_BUILT_MODULE));
    return libraries;
}

} // namespace

VIMSEL_LOADED_FUNCTION(library, nullptr, vimsel_pdf*, vimsel_pdf_open_file, (const char* a0), (a0))
VIMSEL_LOADED_FUNCTION(library, nullptr, vimsel_pdf*, vimsel_pdf_open_data, (const char* a0, int a1), (a0, a1))
VIMSEL_LOADED_FUNCTION(library, void(), void, vimsel_pdf_close, (vimsel_pdf* a0), (a0))
VIMSEL_LOADED_FUNCTION(library, -1, int, vimsel_pdf_pages, (vimsel_pdf* a0), (a0))
VIMSEL_LOADED_FUNCTION(library, -1, int, vimsel_pdf_page_text,
                       (vimsel_pdf* a0, int a1, vimsel_pdf_text_sink a2, void* a3), (a0, a1, a2, a3))
VIMSEL_LOADED_FUNCTION(library, -1, int, vimsel_pdf_page_size, (vimsel_pdf* a0, int a1, double* a2, double* a3),
                       (a0, a1, a2, a3))
VIMSEL_LOADED_FUNCTION(library, -1, int, vimsel_pdf_render_page,
                       (vimsel_pdf* a0, int a1, double a2, vimsel_pdf_image_sink a3, void* a4), (a0, a1, a2, a3, a4))
