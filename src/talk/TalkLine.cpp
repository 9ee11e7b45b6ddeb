/*
 * Turns one line of the model's reply into a typed value, or into nothing when the line is empty
 * or its tag lacks what it needs. The line is trimmed, a tag in mid-sentence is moved to the
 * front, links that should not be spoken are removed, and the bracket is split at its colons into
 * a Tag. The upper-cased name then picks a reader from a constant table, and that reader checks
 * and caps the arguments. Plain text and unknown tags become something to say. Places on screen go
 * through the target parser, which tells element numbers from coordinates.
 */
#include "talk/TalkLine.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vimsel {

namespace {

using Target = TalkLine::Target;

constexpr QRegularExpression::PatternOptions unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr QRegularExpression::PatternOptions anyCase = unicode | QRegularExpression::CaseInsensitiveOption;

QString trimmed(const QString& text)
{
    return trimmedSpaces(text);
}

// Counts graphemes, so a cut never falls inside an emoji or an accented letter.
QString cap(const QString& text, qsizetype characters)
{
    return Graphemes::left(text, characters);
}

// Cut at every separator, dropping empty parts.
QStringList cutDropping(const QString& text, QStringView separators)
{
    QStringList parts;
    qsizetype start = 0;
    // Runs one step past the end so that the last part is closed like the others. "a||b" gives "a"
    // and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text.at(i)))
            continue;
        if (i > start)
            parts.append(text.mid(start, i - start));
        start = i + 1;
    }
    return parts;
}

// Cut at the first separator that closes a non-empty part; separators
// before it are skipped, everything after it is the second part.
QStringList cutAtFirst(const QString& text, QChar separator)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != separator)
            continue;
        // Nothing has been collected yet, so this separator is skipped: "|Fix|run|it" gives "Fix"
        // and "run|it".
        if (i == start) {
            start = i + 1;
            continue;
        }
        QStringList parts{text.mid(start, i - start)};
        // A separator at the very end adds no second part, so callers must check the size before
        // reading one.
        if (i + 1 < text.size())
            parts.append(text.mid(i + 1));
        return parts;
    }
    if (start < text.size())
        return {text.mid(start)};
    return {};
}

// Trimming can empty a part that held only spaces, which is why readers test the first part for
// emptiness as well as the list.
QStringList trimmedParts(QStringList parts)
{
    for (QString& part : parts)
        part = trimmed(part);
    return parts;
}

// A whole piece of ASCII digits (a leading "-" allowed) as a 64-bit
// integer; none when it does not read or is too large.
std::optional<qint64> readInteger(const QString& piece)
{
    const QByteArray bytes = piece.toUtf8();
    qint64 value = 0;
    // Ignores the locale and takes neither leading spaces nor "+". Comparing the end pointer below
    // turns away a piece like "12a", which would otherwise read as 12.
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty())
        return std::nullopt;
    return value;
}

// Reads the same way as the integer version, but also accepts exponents and the words "inf" and
// "nan", so the caller has to check the range.
std::optional<double> readDecimal(const QString& piece)
{
    const QByteArray bytes = piece.toUtf8();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty())
        return std::nullopt;
    return value;
}

// The digit characters of `text`, in order, as a number; none without
// digits or when too large to read.
std::optional<qint64> digitsNumber(const QString& text)
{
    // Joins digits across the whole text: "5 steps" gives 5, but "3 of 10" gives 310. A minus sign
    // is lost.
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return readInteger(digits);
}

// The scheme as the model wrote it (QUrl lower-cases it).
QString writtenScheme(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : address.left(colon);
}

std::optional<QUrl> webAddress(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode refuses a malformed address where the tolerant mode would repair it. A relative
    // one still counts as valid, so callers check the scheme or host themselves.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// An exact comparison, so a scheme written in capitals does not pass when it comes from
// writtenScheme.
bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// Works on code points to cover numerals stored as surrogate pairs. It is true for empty text, so
// the caller must rule that out first.
bool allNumeric(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    return std::all_of(points.begin(), points.end(), [](uint point) { return QChar::isNumber(char32_t(point)); });
}

// The text from the first "{" through the last "}".
std::optional<QString> braces(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('{'));
    const qsizetype close = line.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < 0 || close < open)
        return std::nullopt;
    return line.mid(open, close - open + 1);
}

// The views of a tag's arguments.
struct Tag {
    // "[STEP:12:Save|In the toolbar] Click Save" gives the name "STEP", first "12", whole
    // "12:Save|In the toolbar", tail "Save|In the toolbar" and rest "Click Save".
    QString line;  // the whole line, for the braces
    QString name;  // upper-cased
    QString first; // the second part of the inner text, or empty
    QString whole; // every part from the second on, joined with ":"
    std::optional<QString> tail; // the parts from the third on
    QString rest;  // the text after "]", trimmed
};

using Reader = std::optional<TalkLine> (*)(const Tag&);

// Tests the first part but keeps the joined whole, so a note with a colon in it is not cut short.
std::optional<TalkLine> remember(const Tag& tag)
{
    if (tag.first.isEmpty())
        return std::nullopt;
    return TalkLine::Remember{tag.whole};
}

std::optional<TalkLine> seen(const Tag& tag)
{
    if (tag.first.isEmpty())
        return std::nullopt;
    return TalkLine::Seen{cap(tag.whole, 140)};
}

// Takes the braces from the whole line, since JSON may hold a "]" that would end the tag early.
// The text is passed on unparsed, here and in the two readers below.
std::optional<TalkLine> board(const Tag& tag)
{
    const std::optional<QString> json = braces(tag.line);
    if (!json)
        return std::nullopt;
    return TalkLine::Board{*json};
}

std::optional<TalkLine> routine(const Tag& tag)
{
    const std::optional<QString> json = braces(tag.line);
    if (!json)
        return std::nullopt;
    return TalkLine::Routine{*json};
}

std::optional<TalkLine> sticky(const Tag& tag)
{
    const std::optional<QString> json = braces(tag.line);
    if (!json)
        return std::nullopt;
    return TalkLine::Sticky{*json};
}

// "[SKETCH:map|Road map|keep]" gives the id "map", the title "Road map" and keep. Empty parts are
// dropped before counting, so in "map||keep" the word "keep" is the title.
std::optional<TalkLine> sketch(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutDropping(tag.whole, u"|"));
    TalkLine::Sketch out{QStringLiteral("sketch"), QString(), false};
    if (!parts.isEmpty() && !parts[0].isEmpty())
        out.id = cap(parts[0], 40);
    if (parts.size() > 1)
        out.title = cap(parts[1], 60);
    // The search starts at the third part; the minimum keeps the start iterator inside a shorter
    // list.
    out.keep = std::any_of(parts.begin() + std::min<qsizetype>(2, parts.size()), parts.end(),
                           [](const QString& part) { return part.toLower() == QLatin1String("keep"); });
    return out;
}

std::optional<TalkLine> save(const Tag& tag)
{
    // A missing name is allowed here and still yields a Save.
    if (tag.first.isEmpty())
        return TalkLine::Save{std::nullopt};
    return TalkLine::Save{tag.first};
}

// Yields either an app name or a web address, never both. "app Notes" opens the app "Notes"; text
// that does not start with "http" gets the https scheme put in front before it is checked.
std::optional<TalkLine> open(const Tag& tag)
{
    QString address = trimmed(tag.whole);
    if (address.toLower().startsWith(QLatin1String("app ")))
        return TalkLine::Open{std::nullopt, trimmed(address.mid(4))};
    if (!address.startsWith(QLatin1String("http")))
        address.prepend(QLatin1String("https://"));
    const std::optional<QUrl> url = webAddress(address);
    // An address with a user name or password in it is refused: it can pose
    // as another site ("https://bank.example@elsewhere.example").
    if (!url || !isWebScheme(writtenScheme(address)) || url->host().isEmpty() || !url->userInfo().isEmpty())
        return std::nullopt;
    return TalkLine::Open{*url, std::nullopt};
}

// "[JOB:Tidy notes|Sort by date|helper: Writer]" gives the title "Tidy notes", the brief "Sort by
// date" and the helper "Writer". The helper clause needs its own bar and must come last. Without a
// second part, the uncapped title text serves as the brief.
std::optional<TalkLine> job(const Tag& tag)
{
    static const QRegularExpression helperClause(QStringLiteral("\\|\\s*helper:\\s*([^|]+)$"), anyCase);
    static const QRegularExpression helperLead(QStringLiteral("^\\|\\s*helper:\\s*"), anyCase);
    const QStringList parts = trimmedParts(cutAtFirst(tag.whole, QLatin1Char('|')));
    if (parts.isEmpty() || parts[0].isEmpty())
        return std::nullopt;
    TalkLine::Job out{cap(parts[0], 60), parts[0], std::nullopt};
    if (parts.size() > 1) {
        QString brief = parts[1];
        const QRegularExpressionMatch match = helperClause.match(brief);
        if (match.hasMatch()) {
            out.helper = trimmed(match.captured(0).remove(helperLead));
            // The match keeps its own copy of the text, so its offsets still fit the brief, which
            // has not changed since.
            brief.remove(match.capturedStart(0), match.capturedLength(0));
        }
        out.brief = trimmed(brief);
    }
    return out;
}

std::optional<TalkLine> card(const Tag& tag)
{
    const QString text = trimmed(tag.whole);
    if (text.isEmpty())
        return std::nullopt;
    return TalkLine::Card{text};
}

std::optional<TalkLine> item(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutAtFirst(tag.whole, QLatin1Char('|')));
    if (parts.isEmpty() || parts[0].isEmpty())
        return std::nullopt;
    TalkLine::Item out{parts[0], std::nullopt};
    if (parts.size() > 1) {
        // A link that does not pass costs only the link; the item itself is kept.
        const std::optional<QUrl> url = webAddress(parts[1]);
        if (url && isWebScheme(writtenScheme(parts[1])))
            out.link = url;
    }
    return out;
}

// Needs words after the bracket, because they are the instruction. The target may fail to read and
// the step still stands, only without a place. "[TYPE:#4:Name|your full name] Fill it in" gives
// the kind "type", element 4, the label "Name" and the detail "your full name".
std::optional<TalkLine> pointingStep(const Tag& tag)
{
    if (tag.rest.isEmpty())
        return std::nullopt;
    TalkLine::Step out;
    out.kind = tag.name == QLatin1String("STEP") ? QStringLiteral("click") : tag.name.toLower();
    out.text = tag.rest;
    out.target = Target::parse(tag.first);
    if (tag.tail) {
        const QStringList parts = trimmedParts(cutAtFirst(*tag.tail, QLatin1Char('|')));
        if (!parts.isEmpty() && !parts[0].isEmpty())
            out.label = parts[0];
        if (parts.size() > 1)
            out.detail = parts[1];
    }
    return out;
}

// Uses the joined arguments, so a shortcut that contains a colon survives. The combination travels
// in the step's last field, where a pointing step has its detail.
std::optional<TalkLine> keys(const Tag& tag)
{
    const QString combination = trimmed(tag.whole);
    if (tag.rest.isEmpty() || combination.isEmpty())
        return std::nullopt;
    return TalkLine::Step{QStringLiteral("keys"), tag.rest, std::nullopt, std::nullopt, combination};
}

std::optional<TalkLine> scroll(const Tag& tag)
{
    if (tag.rest.isEmpty())
        return std::nullopt;
    static const QStringList directions{QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("left"),
                                        QStringLiteral("right")};
    QString direction = QStringLiteral("down");
    // The direction may stand in either place: "[SCROLL:up]" and "[SCROLL:#7:up]" both scroll up.
    // An unknown word falls back to down.
    for (const std::optional<QString>& candidate : {std::optional<QString>(tag.first), tag.tail}) {
        if (candidate && directions.contains(candidate->toLower())) {
            direction = candidate->toLower();
            break;
        }
    }
    std::optional<Target> target;
    // Only a "#" marks a target here, so a bare number in this position is not read as an element.
    if (tag.first.startsWith(QLatin1Char('#')))
        target = Target::parse(tag.first);
    return TalkLine::Step{QStringLiteral("scroll"), tag.rest, target, std::nullopt, direction};
}

std::optional<TalkLine> wait(const Tag& tag)
{
    if (tag.rest.isEmpty())
        return std::nullopt;
    return TalkLine::Step{QStringLiteral("wait"), tag.rest, std::nullopt, std::nullopt, std::nullopt};
}

std::optional<TalkLine> guide(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutDropping(tag.whole, u"|"));
    if (parts.isEmpty() || parts[0].isEmpty())
        return std::nullopt;
    TalkLine::Guide out{cap(parts[0], 80), std::nullopt};
    if (parts.size() > 1)
        if (const std::optional<qint64> total = digitsNumber(parts[1]))
            out.total = int(std::clamp<qint64>(*total, 1, 60));
    return out;
}

// A trimmed, capped argument that must not be empty.
template <typename Line, qsizetype characters>
std::optional<TalkLine> capped(const Tag& tag)
{
    const QString text = trimmed(tag.whole);
    if (text.isEmpty())
        return std::nullopt;
    return Line{cap(text, characters)};
}

std::optional<TalkLine> stock(const Tag& tag)
{
    const QString text = trimmed(tag.whole);
    const QStringList parts = trimmedParts(cutDropping(text, u"|"));
    // Text made only of bars is not empty but has no parts, so both are tested before the first
    // part is read.
    if (text.isEmpty() || parts.isEmpty())
        return std::nullopt;
    return TalkLine::Stock{cap(parts[0], 40), parts.size() > 1 ? parts[1].toLower() : QStringLiteral("1mo")};
}

// Stricter than an opened address: https only. No parts at all gives an empty address, which is
// refused as well.
std::optional<TalkLine> source(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutAtFirst(trimmed(tag.whole), QLatin1Char('|')));
    const std::optional<QUrl> url = webAddress(parts.value(0));
    if (!url || url->scheme().toLower() != QLatin1String("https") || url->host().isEmpty()
        || !url->userName().isEmpty())
        return std::nullopt;
    // Without a title the host is shown in its encoded ASCII form, so letters from other scripts
    // appear as they are sent.
    const QString title = parts.size() > 1 ? parts[1] : url->host(QUrl::FullyEncoded);
    return TalkLine::Source{*url, cap(title, 60)};
}

std::optional<TalkLine> skill(const Tag& tag)
{
    const QString text = trimmed(tag.whole);
    if (Graphemes::count(text) < 4)
        return std::nullopt;
    return TalkLine::SkillTopic{cap(text, 200)};
}

std::optional<TalkLine> event(const Tag& tag)
{
    // The parts were trimmed before being joined again, so spaces beside a colon are gone: "{a:
    // 1}" arrives as "{a:1}".
    const QString text = trimmed(tag.whole);
    if (!text.startsWith(QLatin1Char('{')))
        return std::nullopt;
    return TalkLine::Event{cap(text, 2000)};
}

std::optional<TalkLine> handOff(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutAtFirst(tag.whole, QLatin1Char('|')));
    if (parts.isEmpty() || parts[0].isEmpty())
        return std::nullopt;
    return TalkLine::HandOff{cap(parts[0], 40), parts.size() > 1 ? cap(parts[1], 2000) : QString()};
}

// Blank steps are dropped before counting. One step alone is no plan, and of ten steps the first
// eight are kept.
std::optional<TalkLine> plan(const Tag& tag)
{
    QStringList steps;
    for (const QString& part : cutDropping(tag.whole, u"|")) {
        const QString step = cap(trimmed(part), 40);
        if (!step.isEmpty())
            steps.append(step);
    }
    if (steps.size() < 2)
        return std::nullopt;
    return TalkLine::Plan{steps.mid(0, 8)};
}

std::optional<TalkLine> part(const Tag& tag)
{
    const std::optional<qint64> number = digitsNumber(tag.first);
    if (!number)
        return std::nullopt;
    // Kept in 1 to 8, matching the eight steps a plan can have; "12" becomes 8.
    return TalkLine::Part{int(std::clamp<qint64>(*number, 1, 8))};
}

std::optional<TalkLine> done(const Tag& tag)
{
    // Accepts an empty text, so the tag alone is enough to end the guide.
    return TalkLine::GuideDone{tag.rest};
}

// "[ACTION:Copy it|copy npm test]" gives the label "Copy it", the kind "copy" and the value "npm
// test". The second part is cut at its first space only, so the value may contain more of them. A
// kind without a value gives nothing.
std::optional<TalkLine> action(const Tag& tag)
{
    const QStringList parts = trimmedParts(cutAtFirst(tag.whole, QLatin1Char('|')));
    if (parts.size() != 2 || parts[0].isEmpty())
        return std::nullopt;
    const QStringList pieces = cutAtFirst(parts[1], QLatin1Char(' '));
    if (pieces.size() != 2)
        return std::nullopt;
    const QString kind = pieces[0].toLower();
    // Only these three kinds are let through; another word drops the whole line.
    if (kind != QLatin1String("open") && kind != QLatin1String("copy") && kind != QLatin1String("ask"))
        return std::nullopt;
    return TalkLine::Action{cap(parts[0], 30), kind, cap(pieces[1], 2000)};
}

std::optional<TalkLine> mark(const Tag& tag)
{
    static const QHash<QString, QString> shapes{
        {QStringLiteral("BOX"), QStringLiteral("box")},
        {QStringLiteral("HIGHLIGHT"), QStringLiteral("box")},
        {QStringLiteral("ARROW"), QStringLiteral("arrow")},
        {QStringLiteral("NOTE"), QStringLiteral("note")},
        {QStringLiteral("UNDERLINE"), QStringLiteral("underline")},
        {QStringLiteral("CHECK"), QStringLiteral("check")},
        {QStringLiteral("CROSS"), QStringLiteral("cross")},
        {QStringLiteral("STRIKE"), QStringLiteral("strike")},
        {QStringLiteral("SPOTLIGHT"), QStringLiteral("spotlight")},
        {QStringLiteral("CONNECT"), QStringLiteral("connect")},
    };
    QString text = tag.rest;
    // A mark without words still gets something to say: "[CIRCLE:#3:the Save button]" says "Here's
    // the Save button."
    if (text.isEmpty())
        text = tag.tail ? QStringLiteral("Here's ") + *tag.tail + QLatin1Char('.') : QStringLiteral("Here.");
    // POINT and CIRCLE are not in the table above and take the default shape. An unreadable target
    // leaves the words and shape in place.
    return TalkLine::Say{text, shapes.value(tag.name, QStringLiteral("circle")), Target::parse(tag.first), tag.tail};
}

// Maps the upper-cased tag name to its reader. Some readers serve several names and look at the
// name again to tell them apart, so a new name may also need a case there.
const QHash<QString, Reader>& readers()
{
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> out{
            {QStringLiteral("REMEMBER"), remember},
            {QStringLiteral("SEEN"), seen},
            {QStringLiteral("BOARD"), board},
            {QStringLiteral("SKETCH"), sketch},
            {QStringLiteral("SAVE"), save},
            {QStringLiteral("ROUTINE"), routine},
            {QStringLiteral("STICKY"), sticky},
            {QStringLiteral("OPEN"), open},
            {QStringLiteral("JOB"), job},
            {QStringLiteral("CARD"), card},
            {QStringLiteral("ITEM"), item},
            {QStringLiteral("STEP"), pointingStep},
            {QStringLiteral("HOVER"), pointingStep},
            {QStringLiteral("TYPE"), pointingStep},
            {QStringLiteral("KEYS"), keys},
            {QStringLiteral("SCROLL"), scroll},
            {QStringLiteral("WAIT"), wait},
            {QStringLiteral("GUIDE"), guide},
            {QStringLiteral("IMAGES"), capped<TalkLine::Images, 120>},
            {QStringLiteral("PHOTOS"), capped<TalkLine::Images, 120>},
            {QStringLiteral("PLACES"), capped<TalkLine::Places, 160>},
            {QStringLiteral("PLACE"), capped<TalkLine::Places, 160>},
            {QStringLiteral("STOCK"), stock},
            {QStringLiteral("PLAY"), capped<TalkLine::Play, 300>},
            {QStringLiteral("SOURCE"), source},
            {QStringLiteral("SKILL"), skill},
            {QStringLiteral("EVENT"), event},
            {QStringLiteral("HANDOFF"), handOff},
            {QStringLiteral("PLAN"), plan},
            {QStringLiteral("PART"), part},
            {QStringLiteral("DONE"), done},
            {QStringLiteral("NEXT"), capped<TalkLine::Suggest, 70>},
            {QStringLiteral("ACTION"), action},
            {QStringLiteral("LESSON"), capped<TalkLine::Lesson, 80>},
            {QStringLiteral("REPLAY"), capped<TalkLine::Replay, 80>},
        };
        // A new mark needs its name here to be read at all, in the shapes table unless it is a
        // circle, and in the movable tags of the line parser if it may appear in mid-sentence.
        for (const char* name : {"POINT", "CIRCLE", "BOX", "HIGHLIGHT", "ARROW", "NOTE", "UNDERLINE", "CHECK",
                                 "CROSS", "STRIKE", "SPOTLIGHT", "CONNECT"})
            out.insert(QString::fromLatin1(name), mark);
        return out;
    }();
    return table;
}

TalkLine plainSay(const QString& text)
{
    return TalkLine::Say{text, std::nullopt, std::nullopt, std::nullopt};
}

} // namespace

QString TalkLine::stripLinks(const QString& line)
{
    // Takes the label along with the address, plus a pair of parentheses around both.
    static const QRegularExpression markdownLink(
        QStringLiteral("\\(?\\[[^\\]\\n]{1,80}\\]\\(https?://[^)\\s]+\\)\\)?"), unicode);
    static const QRegularExpression bareAddress(QStringLiteral("\\s*\\(?https?://[^\\s)]+\\)?"), unicode);
    static const QRegularExpression spaceBeforeMark(QStringLiteral("\\s+([.,;:!?])"), unicode);

    if (!line.contains(QLatin1String("http")))
        return line;
    // These tags carry JSON in which an address is data, so the line is returned untouched.
    const QString head = trimmed(line).toUpper();
    for (const char* keep : {"[BOARD", "[ROUTINE", "[STICKY"})
        if (head.startsWith(QLatin1String(keep)))
            return line;

    QString out = line;
    // Goes first, so that the bracket of a markdown link at the start is not taken for a tag
    // below.
    out.remove(markdownLink);
    const qsizetype close = out.indexOf(QLatin1Char(']'));
    // Inside a leading tag the address is an argument and must stay; only the text after the
    // bracket is cleaned.
    if (close >= 0 && trimmed(out).startsWith(QLatin1Char('['))) {
        QString after = out.mid(close + 1);
        after.remove(bareAddress);
        out = out.left(close + 1) + after;
    } else {
        out.remove(bareAddress);
    }
    // Closes the gap a removed link leaves: "Read the , then save" becomes "Read the, then save".
    out.replace(spaceBeforeMark, QStringLiteral("\\1"));
    return out;
}

std::optional<TalkLine> TalkLine::parse(const QString& input)
{
    // Lists the tags that count even in mid-sentence. Others, such as PLAN, are read only at the
    // start of a line. The word boundary keeps "[STEPS]" from passing as STEP.
    static const QRegularExpression movableTag(
        QStringLiteral("\\[(POINT|CIRCLE|BOX|HIGHLIGHT|ARROW|NOTE|UNDERLINE|CHECK|CROSS|STRIKE|SPOTLIGHT|CONNECT|"
                       "STEP|HOVER|TYPE|KEYS|SCROLL|WAIT|DONE|OPEN|JOB|REMEMBER)\\b[^\\]]*\\]"),
        anyCase);

    // A reply written with CR LF line ends.
    QString line = trimmed(QString(input).remove(QLatin1Char('\r')));
    if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* ")))
        line.remove(0, 2);
    // A bullet alone (its space went with the trimming) says nothing either.
    else if (line == QLatin1String("-") || line == QLatin1String("*"))
        line.clear();

    // The tag comes to the front before links are stripped, so that an
    // address inside it stays whole.
    if (!line.startsWith(QLatin1Char('['))) {
        const QRegularExpressionMatch match = movableTag.match(line);
        // "Press Save [STEP:4]" becomes "[STEP:4] Press Save", so the sentence ends up as the
        // step's text. Only the first such tag is moved.
        if (match.hasMatch())
            line = match.captured(0) + QLatin1Char(' ')
                   + trimmed(line.left(match.capturedStart(0)) + line.mid(match.capturedEnd(0)));
    }
    if (const QString stripped = stripLinks(line); stripped != line)
        line = trimmed(stripped);
    // Also reached by a line that held nothing but a link.
    if (line.isEmpty())
        return std::nullopt;
    if (!line.startsWith(QLatin1Char('[')))
        return plainSay(line);
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    // An opening bracket that is never closed is ordinary text and is spoken as it stands.
    if (close < 0)
        return plainSay(line);

    // Empty parts are kept so that positions hold: "[SCROLL::up]" has an empty first argument and
    // the tail "up". The split gives at least one part, so reading the name is in range.
    const QStringList parts = trimmedParts(line.mid(1, close - 1).split(QLatin1Char(':'), Qt::KeepEmptyParts));
    Tag tag;
    tag.line = line;
    tag.name = parts[0].toUpper();
    tag.first = parts.value(1);
    tag.whole = parts.mid(1).join(QLatin1Char(':'));
    // Left unset rather than empty when there is no third part, which readers use to tell a
    // missing label from a blank one.
    if (parts.size() > 2)
        tag.tail = parts.mid(2).join(QLatin1Char(':'));
    tag.rest = trimmed(line.mid(close + 1));

    // An unknown name gives a null pointer and falls through. A known tag that its reader refuses
    // gives none, and its words are not spoken either.
    if (const Reader reader = readers().value(tag.name))
        return reader(tag);
    // "[smiles] Hello" says "Hello", while "[smiles] " with nothing after it is said with its
    // brackets.
    return plainSay(tag.rest.isEmpty() ? line : tag.rest);
}

// Reads an element ("#12" or "12"), a range of elements ("3-7"), a point (two numbers) or a
// rectangle (four). Anything else gives none.
std::optional<TalkLine::Target> TalkLine::Target::parse(const QString& input)
{
    static const QRegularExpression range(QStringLiteral("^\\d+\\s*[-–]\\s*\\d+$"), unicode);

    QString text = trimmed(input);
    // A lone number can't be a point, which needs two, so it is taken as an element and given the
    // "#" that the branch below looks for.
    if (!text.isEmpty() && (allNumeric(text) || range.match(text).hasMatch()))
        text.prepend(QLatin1Char('#'));

    if (text.startsWith(QLatin1Char('#'))) {
        QList<qint64> numbers;
        // The hyphen is a separator here, so it never makes a number negative, and pieces that do
        // not read are skipped.
        for (const QString& piece : cutDropping(text, u"-# –"))
            if (const std::optional<qint64> number = readInteger(piece))
                numbers.append(*number);
        if (numbers.size() >= 2)
            return Target(Elements{std::min(numbers[0], numbers[1]), std::max(numbers[0], numbers[1])});
        if (numbers.size() == 1)
            return Target(Element{numbers[0]});
        return std::nullopt;
    }

    QList<double> numbers;
    for (QString piece : cutDropping(text, u", ")) {
        // The sign is only dropped and the value is not scaled: "10%, 20%" gives the point 10, 20.
        piece.remove(QLatin1Char('%'));
        if (const std::optional<double> number = readDecimal(piece))
            numbers.append(*number);
    }
    if (numbers.size() < 2)
        return std::nullopt;
    // One bad number refuses the whole target. NaN needs its own test because it compares false
    // with both limits, while infinity fails the upper one.
    if (std::any_of(numbers.begin(), numbers.end(),
                    [](double n) { return std::isnan(n) || n < 0 || n > 20000; }))
        return std::nullopt;
    // A third number is ignored.
    if (numbers.size() < 4)
        return Target(Point{numbers[0], numbers[1]});
    // The corners may come in either order: "300,200,100,50" gives 100, 50 to 300, 200.
    return Target(Rect{std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]),
                       std::max(numbers[0], numbers[2]), std::max(numbers[1], numbers[3])});
}

} // namespace vimsel
