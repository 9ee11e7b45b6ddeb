#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// The encyclopedia's page-image search: the best three pages for a text
// with their lead pictures as 800-pixel thumbnails. Pure.
class EncyclopediaSearch {
public:
    EncyclopediaSearch() = delete;

    // The request for `text`, used unchanged, to the API of the site at
    // `site` (its path "/w/api.php").
    static QUrl url(const QUrl& site, const QString& text);
    // The thumbnail source of the first page, by "index" (99 when it has
    // none), that has one; none for an answer that is not the expected
    // object.
    static std::optional<QString> thumbnail(const QByteArray& body);

    // Sent with every search.
    static constexpr const char* userAgent = "Vimsel/1.0 (Linux assistant)";
    // Bodies this long or longer are not read.
    static constexpr qint64 maxBody = 200000;
    // Pictures larger than this are not fetched.
    static constexpr qint64 maxPicture = 4000000;
};

} // namespace vimsel
