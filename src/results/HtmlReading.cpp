#include "results/HtmlReading.h"

#include "kit/CharacterReference.h"
#include "kit/MarkupScanner.h"

#include <QSet>

namespace vimsel {

namespace {

// The tags that stand inside a line of text.
bool isInline(QStringView name)
{
    static const QSet<QString> names = [] {
        QSet<QString> made;
        for (const char* each : {"a",    "abbr", "acronym", "b",   "bdi",    "bdo",    "big",    "cite", "code",
                                 "data", "del",  "dfn",     "em",  "font",   "i",      "ins",    "kbd",  "mark",
                                 "nobr", "q",    "rp",      "rt",  "ruby",   "s",      "samp",   "small", "span",
                                 "strike", "strong", "sub", "sup", "time",   "tt",     "u",      "var",  "wbr"})
            made.insert(QString::fromLatin1(each));
        return made;
    }();
    return name.size() <= 7 && names.contains(name.toString().toLower());
}

// A text part with its references read; false when one names nothing known.
bool appendDecoded(QString& out, QStringView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0)
            break;
        out += text.sliced(at, amp - at);
        const CharacterReference::Read read = CharacterReference::at(text, amp);
        if (!read.end) {
            out += u'&';
            at = amp + 1;
            continue;
        }
        if (read.character)
            out += *read.character;
        else if (text[amp + 1] == u'#')
            out += text.sliced(amp, read.end - amp);
        else
            return false;
        at = read.end;
    }
    out += text.sliced(at);
    return true;
}

} // namespace

bool HtmlReading::hasMarkup(const QString& text)
{
    return text.contains(u'<') || text.contains(u'&');
}

std::optional<QString> HtmlReading::shown(const QString& text)
{
    using Kind = MarkupScanner::Token::Kind;
    QString out;
    out.reserve(text.size());
    for (MarkupScanner scanner(text); !scanner.atEnd();) {
        const MarkupScanner::Token token = scanner.next();
        switch (token.kind) {
        case Kind::text:
            if (!appendDecoded(out, token.raw))
                return std::nullopt;
            break;
        case Kind::startTag:
        case Kind::endTag:
            out += isInline(token.name) ? QChar(0x200B) : QChar(u'\n');
            break;
        case Kind::otherTag:
        case Kind::hidden:
            out += u'\n';
            break;
        }
    }
    return out;
}

} // namespace vimsel
