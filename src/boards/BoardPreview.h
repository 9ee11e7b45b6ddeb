#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QQmlEngine;

namespace vimsel {

// A stored board drawn once into a picture, as the library shows it: every
// item in its final state, no photo searched for, nothing moving; the
// still-drawing flag is set only while it draws. Rendered off screen on the
// process's scene-graph backend at pixel ratio 2. Main thread.
class BoardPreview {
public:
    BoardPreview() = delete;

    // None when the text is not a board (the flag left as it was) or the
    // picture could not be made.
    static std::optional<QImage> preview(QQmlEngine& engine, const QString& json, const QRectF& screen);

    static constexpr qreal pixelRatio = 2;
};

} // namespace vimsel
