#pragma once

#include <tesseract/capi.h>

namespace vimsel::platform {

// Tesseract's C functions, looked up in the library opened on first use:
// it and the image libraries it brings stay out of the launch.
struct TesseractLibrary {
    decltype(&TessBaseAPICreate) create;
    decltype(&TessBaseAPIDelete) destroy;
    decltype(&TessBaseAPIInit2) init;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode;
    decltype(&TessBaseAPISetImage) setImage;
    decltype(&TessBaseAPIRecognize) recognize;
    decltype(&TessBaseAPIGetIterator) iterator;
    decltype(&TessBaseAPIClear) clear;
    decltype(&TessMonitorCreate) createMonitor;
    decltype(&TessMonitorDelete) deleteMonitor;
    decltype(&TessMonitorSetCancelFunc) setCancel;
    decltype(&TessMonitorSetCancelThis) setCancelThis;
    decltype(&TessMonitorSetDeadlineMSecs) setDeadline;
    decltype(&TessResultIteratorDelete) deleteIterator;
    decltype(&TessResultIteratorNext) next;
    decltype(&TessResultIteratorGetUTF8Text) text;
    decltype(&TessResultIteratorConfidence) confidence;
    decltype(&TessResultIteratorGetPageIterator) pageIterator;
    decltype(&TessPageIteratorBoundingBox) boundingBox;
    decltype(&TessDeleteText) deleteText;
    // OpenMP's, from the runtime the library brings; null without one. At 0
    // the calling thread's parallel regions run on that thread alone.
    void (*setMaxActiveLevels)(int);

    // The functions, loaded by the first call; null when the library or
    // one of them is missing.
    static const TesseractLibrary* load();
};

} // namespace vimsel::platform
