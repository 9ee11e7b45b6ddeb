#pragma once

#include "cards/WebRequests.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace vimsel {

// The longer side of a downloaded picture, at most.
inline constexpr int downloadedImageSide = 1200;

// A picture from an https address, upright and at most 1200 pixels on its
// longer side; none when the download fails, takes longer than `timeout`
// seconds, exceeds `maxBytes`, is stopped, or is no picture wider than 50
// pixels. `options` gives the client's identity and TLS settings.
QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                 WebRequestOptions options, std::stop_token stop = {});

// Decodes `bytes` as above; runs on any thread.
std::optional<QImage> decodeDownloadedImage(const QByteArray& bytes);

} // namespace vimsel
