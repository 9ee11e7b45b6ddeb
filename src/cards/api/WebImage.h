#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// A picture found on the web: its thumbnail, the full picture, the page it
// is on, a title and a credit line.
struct WebImage {
    QUrl thumbnail;
    QUrl full;
    std::optional<QUrl> page;
    QString title;
    QString credit;
    bool operator==(const WebImage&) const = default;
};

} // namespace vimsel
