#pragma once

#include <QString>

namespace vimsel {

// Live words split into a dim lead and the bright latest words, with the
// oldest words dropped behind "…" until the rest fits.
struct CaptionFit {
    QString dim;
    QString bright;
    bool operator==(const CaptionFit&) const = default;
};

// One line of 14-point medium text within `width`.
CaptionFit fitCaption(const QString& text, int brightWords, double width);
// Fewer than three lines of the same text within `width` − 6.
CaptionFit fitCaptionTwoLines(const QString& text, int brightWords, double width);

} // namespace vimsel
