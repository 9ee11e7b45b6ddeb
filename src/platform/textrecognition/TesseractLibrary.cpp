#include "platform/textrecognition/TesseractLibrary.h"

#include "platform/libraries/LoadedLibraries.h"

#include <tesseract/version.h>

#include <optional>
#include <type_traits>

namespace vimsel::platform {

namespace {

std::optional<TesseractLibrary> found()
{
    static const auto& library = *new LoadedLibraries{{"tesseract", TESSERACT_MAJOR_VERSION}};
    TesseractLibrary f{};
    const auto find = [](auto& function, const char* name) {
        function = library.find<std::remove_reference_t<decltype(function)>>(name);
        return function != nullptr;
    };
    const bool all = find(f.create, "TessBaseAPICreate") && find(f.destroy, "TessBaseAPIDelete")
                     && find(f.init, "TessBaseAPIInit2") && find(f.setPageSegMode, "TessBaseAPISetPageSegMode")
                     && find(f.setImage, "TessBaseAPISetImage") && find(f.recognize, "TessBaseAPIRecognize")
                     && find(f.iterator, "TessBaseAPIGetIterator") && find(f.clear, "TessBaseAPIClear")
                     && find(f.createMonitor, "TessMonitorCreate") && find(f.deleteMonitor, "TessMonitorDelete")
                     && find(f.setCancel, "TessMonitorSetCancelFunc")
                     && find(f.setCancelThis, "TessMonitorSetCancelThis")
                     && find(f.setDeadline, "TessMonitorSetDeadlineMSecs")
                     && find(f.deleteIterator, "TessResultIteratorDelete") && find(f.next, "TessResultIteratorNext")
                     && find(f.text, "TessResultIteratorGetUTF8Text")
                     && find(f.confidence, "TessResultIteratorConfidence")
                     && find(f.pageIterator, "TessResultIteratorGetPageIterator")
                     && find(f.boundingBox, "TessPageIteratorBoundingBox") && find(f.deleteText, "TessDeleteText");
    if (all) {
        // Opened with tesseract; looked up after it.
        static const auto& openMP = *new LoadedLibraries{{"gomp", 1}};
        f.setMaxActiveLevels = openMP.find<void (*)(int)>("omp_set_max_active_levels");
    }
    return all ? std::optional(f) : std::nullopt;
}

} // namespace

const TesseractLibrary* TesseractLibrary::load()
{
    static const std::optional<TesseractLibrary> library = found();
    return library ? &*library : nullptr;
}

} // namespace vimsel::platform
