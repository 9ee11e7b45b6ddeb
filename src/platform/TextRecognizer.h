#pragma once

#include "platform/ScreenImage.h"

#include <QCoroTask>
#include <QRect>
#include <QString>

#include <vector>

namespace vimsel::platform {

// Text in a picture, line by line, recognised on a worker thread. The
// recogniser loads at its first use; the budget then bounds both the
// caller's wait and the work: at its end the recognition is stopped and
// the answer is empty.
class TextRecognizer {
public:
    struct Line {
        QString text;
        QRect box;               // in the picture's pixels, top-left origin
        double confidence = 0;   // 0…1

        bool operator==(const Line&) const = default;
    };

    virtual ~TextRecognizer() = default;
    // False when no recogniser (or no language data) is installed.
    virtual bool available() const = 0;
    // The lines in the recogniser's order; empty on failure, when the
    // budget (seconds) is 0 or less, or when the budget ran out.
    virtual QCoro::Task<std::vector<Line>> recognize(ScreenImage image, double budget) = 0;
    // Loads the recogniser on its worker unless it is loaded; false when it
    // cannot read. A recognition's budget starts once this is done.
    virtual QCoro::Task<bool> load() { co_return available(); }
};

} // namespace vimsel::platform
