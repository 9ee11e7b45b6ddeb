#pragma once

#include <QString>

namespace vimsel {

// Text that others wrote (files, documents, pages, job reports, names and
// titles, element labels, boards, sketches, events) on its way into a
// prompt, where it sits between our own <document> and <job> tags as
// information only. Every such text passes here, so that it can neither
// close our fence nor open one of its own.
class OutsideText {
public:
    // A body: every "<" or "</" that opens a "document" or "job" tag (any
    // letter case, blanks allowed) made inert.
    static QString body(const QString& text);
    // A one-line field (a name, a title, a label): as a body, double
    // quotes made single (it may stand between ours) and line breaks
    // turned into blanks.
    static QString line(const QString& text);

    // For "document" and then "job": one "\n</name>" appended when the
    // text opens more of our tags than it closes. Outside text that went
    // through body() or line() holds none, so only ours are counted.
    static QString closeOpenTags(const QString& text);

    // The text as a body between our own "<tag>" and "</tag>" lines; a tag
    // of that name inside it is made inert too.
    static QString fenced(const QString& tag, const QString& text);

    // For a name or heading made from it (a file name, a Markdown line):
    // control characters and bidirectional controls removed, line breaks
    // and tabs made blanks, lone surrogates replaced.
    static QString withoutControls(const QString& text);

    // Shown in a card or page, or inside one of Vimsel's own sentences: as
    // withoutControls(), isolated between U+2068 and U+2069 so that its
    // direction cannot reorder the text around it. Empty stays empty.
    static QString isolated(const QString& text);

    // The text with every lone UTF-16 surrogate replaced by U+FFFD.
    // Regular expressions match nothing in text that is not valid UTF-16,
    // so every rule here (and any other cleaning of outside text) runs on
    // this form.
    static QString wellFormed(const QString& text);
};

} // namespace vimsel
