#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

class LatinFold;

// Finds orders in a text as its reader would take them. A verb stands as
// an order at the start of a clause: at the start of the text or of a
// line; after a sentence end of any script ("." "!" "?" "।" "‽" "۔"),
// even with no blank after it; after a comma, semicolon or colon, a dash,
// a slash, an arrow, a bullet, "&" or "+"; after a numbering's closing
// bracket ("1)", "(b)", "iv)"); and after a joining word ("and", "then",
// "please", "so", "next", "also", "ok", "okay", "finally", "afterwards",
// "after that"), whatever blanks lie between.
//
// Words are read as they show. Invisible characters (format and control
// characters, default-ignorable ones, combining marks) and Markdown's
// emphasis marks ("*", "_", "~", "`") both part words and join them;
// letters spaced with blanks or one mark between ("S e n d", "S.e.n.d",
// "S-e-n-d") read as one word; a word joined by a hyphen or an apostrophe
// reads on ("Send-off" is not "send"); letters fold to the Latin letters
// they look like (LatinFold). The text is read as stored and as a browser
// shows it (HtmlReading), each also in display order when its direction
// can reorder it (DisplayOrder). Linear in the text.
class OrderReader {
public:
    // The verbs in every form to look for, in lower-case Latin letters.
    explicit OrderReader(const QStringList& verbs);

    // Whether one of the verbs stands as an order in `text`; true also
    // when the text cannot be compared (no confusables data, a character
    // reference that names nothing known).
    bool findsOrder(const QString& text) const;

private:
    // None when the reading cannot be compared.
    std::optional<bool> readsOrder(const QString& reading, LatinFold& fold) const;

    bool m_ready = false;
    QSet<QString> m_verbs;
    QSet<QString> m_leads;
    qsizetype m_longest = 0;
};

} // namespace vimsel
