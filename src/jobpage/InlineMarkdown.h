#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// Inline Markdown (emphasis, strong, strike-through, code, links and
// autolinks; no block structure) as the styled text a Text item shows.
// Every character of the source is escaped; the only tags are ours. A link
// whose target the filter refuses keeps its words as plain text. It never
// fails: what is not markup stays as written.
class InlineMarkdown {
public:
    using LinkFilter = std::function<std::optional<QUrl>(const QString& target)>;

    static QString styled(const QString& text, const LinkFilter& filter);
};

} // namespace vimsel
