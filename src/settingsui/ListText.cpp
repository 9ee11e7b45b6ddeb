/*
 * Splits the text of list fields into items or lines, and gives the titles of a set of skill uses.
 * Both splitters share one scan and differ in the test for a separator.
 */
#include "settingsui/ListText.h"

namespace vimsel::ListText {

namespace {

template <typename IsSeparator>
QStringList splitWhere(const QString& text, IsSeparator isSeparator)
{
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the end so the last piece is closed like the others. "a,,b" gives "a" at
    // i = 1, nothing at i = 2 because start is already 2, and "b" at i = 4.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text.at(i)))
            continue;
        if (i > start)
            pieces << text.mid(start, i - start);
        start = i + 1;
    }
    return pieces;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QStringList splitListItems(const QString& text)
{
    return splitWhere(text, [](QChar c) { return c == u',' || c.isSpace(); });
}

QStringList splitLines(const QString& text)
{
    // Empty lines go, so CR LF splitting in two leaves nothing extra.
    return splitWhere(text, isLineBreak);
}

QStringList skillUseTitles(const QSet<Skill::Use>& uses)
{
    QStringList titles;
    for (const Skill::Use use : uses) {
        QString title;
        switch (use) {
        case Skill::Use::talk:
            title = QStringLiteral("Talk & walkthroughs");
            break;
        case Skill::Use::agent:
            title = QStringLiteral("Agent");
            break;
        case Skill::Use::dictation:
            title = QStringLiteral("Dictation style");
            break;
        }
        // Changes "Talk & walkthroughs" to "Talk and walkthroughs"; the other titles have no
        // ampersand.
        titles << title.replace(u'&', QStringLiteral("and"));
    }
    return titles;
}

} // namespace vimsel::ListText
