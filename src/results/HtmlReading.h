#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// Text as a browser would show it. Tags go: inline ones ("<b>", "<span
// class=x>") as an invisible break between letters, every other tag,
// comments included, as a line break ("Draft it<br>send it" is two lines).
// Character references read as what they name ("&#83;end" is "Send").
// Linear in the text.
class HtmlReading {
public:
    // Whether the text holds anything a browser would read differently.
    static bool hasMarkup(const QString& text);
    // None when a reference names nothing known ("&Sopf;"): what it shows
    // cannot be told.
    static std::optional<QString> shown(const QString& text);
};

} // namespace vimsel
