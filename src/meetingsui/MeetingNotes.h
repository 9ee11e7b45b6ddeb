#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The AI's meeting notes read line by line into headings, paragraphs,
// bullets and tasks, and the clock times inside note lines. Forgiving:
// anything that is not a known form becomes a paragraph. Pure.
class MeetingNotes {
public:
    struct Block {
        enum class Kind { heading, paragraph, bullet, task };
        Kind kind = Kind::paragraph;
        QString text;
        // Tasks only: who it falls to, and whether it is ticked.
        std::optional<QString> owner;
        bool done = false;
        bool operator==(const Block&) const = default;
    };
    struct Owned {
        std::optional<QString> owner;
        QString text;
    };
    struct Timed {
        QString text;
        std::optional<QString> time;
    };

    static QList<Block> parse(const QString& markdown);
    // The texts of the capture groups of the first match, groups that took
    // no part left out; none when the pattern fails or nothing matches.
    static std::optional<QStringList> captures(const QString& pattern, const QString& text);
    // Seconds of the first "m:ss" or "h:mm:ss" time that no digit or colon touches.
    static std::optional<double> firstTime(const QString& text);
    // "Finance: send the invoice" → Finance, "send the invoice"; an owner
    // of up to 30 characters and 3 words.
    static Owned splitOwner(const QString& text);
    // "Send the budget (12:40)." → "Send the budget", "12:40".
    static Timed splitTrailingTime(const QString& line);
};

} // namespace vimsel
