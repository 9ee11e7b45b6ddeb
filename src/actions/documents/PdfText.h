#pragma once

#include <QString>

#include <optional>
#include <stop_token>

namespace vimsel {

// The text of a PDF file in reading order, page by page; a long file is
// read by several threads side by side.
class PdfText {
public:
    static constexpr int maxPages = 400;

    // The pages' text, each followed by a line feed, until the text reaches
    // `limit` characters or `maxPages` pages were read; none when the file
    // cannot be opened or is locked, or the read was stopped.
    static std::optional<QString> text(const QString& path, int limit, std::stop_token stop = {});
};

} // namespace vimsel
