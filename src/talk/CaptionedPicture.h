#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace vimsel {

// Two pictures side by side on a dark canvas, each 520 px high under a
// 28 px caption strip, as one JPEG for an AI request (a reference photo
// beside the screen, or beside a model). A left picture is at most 1500 px
// wide (squeezed, not cropped); without a right picture its caption is not
// drawn. None when encoding fails. Main thread.
std::optional<QByteArray> captionedImageData(const QImage& left, const QString& leftCaption,
                                             const std::optional<QImage>& right, const QString& rightCaption);

} // namespace vimsel
