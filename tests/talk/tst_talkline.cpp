/*
 * Pins how one line of assistant text turns into a TalkLine: plain speech, or a command written as
 * a bracketed tag such as [POINT:#12:Save]. The large table sends whole lines through
 * TalkLine::parse, and smaller ones test link removal and the reading of screen targets by
 * themselves. Small builder functions keep the expected values short, and an empty optional stands
 * for a line that yields nothing. Many rows come in pairs on either side of a limit, so a changed
 * limit shows up as a failing row.
 */
#include "talk/TalkLine.h"

#include <QTest>

using namespace vimsel;
using Target = TalkLine::Target;
using Expected = std::optional<TalkLine>;
using ExpectedTarget = std::optional<Target>;

// Registers the optional types with Qt's meta-type system, through which addColumn and QFETCH pass
// the table values. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(ExpectedTarget)

namespace vimsel {

// Failure messages: the case number and the texts that matter most.
char* toString(const TalkLine& line)
{
    // The kind number is printed for every line, but only Say, Step and Job add their texts. Two
    // lines of another kind that differ in content therefore print alike.
    QString text = QStringLiteral("case %1").arg(int(line.kind()));
    // as() gives a null pointer when the line holds another kind, so at most one of these blocks
    // adds text. A "-" marks an absent optional, and target -1 means that there is none.
    if (const auto* say = line.as<TalkLine::Say>())
        text += QStringLiteral(" say '%1' shape %2 label %3 target %4")
                    .arg(say->text, say->shape.value_or(QStringLiteral("-")), say->label.value_or(QStringLiteral("-")))
                    .arg(say->target ? int(say->target->value().index()) : -1);
    // Passing all strings to one arg() call fills the places in a single pass, so a "%1" inside
    // the spoken text is not taken for a place.
    if (const auto* step = line.as<TalkLine::Step>())
        text += QStringLiteral(" step %1 '%2' label %3 detail %4")
                    .arg(step->kind, step->text, step->label.value_or(QStringLiteral("-")),
                         step->detail.value_or(QStringLiteral("-")));
    if (const auto* job = line.as<TalkLine::Job>())
        text += QStringLiteral(" job '%1' '%2' %3").arg(job->title, job->brief, job->helper.value_or(QStringLiteral("-")));
    // QTest releases the returned text with delete[], which fits the new[] inside qstrdup.
    return qstrdup(text.toUtf8().constData());
}

} // namespace vimsel

namespace {

// An absent string, for the optional fields of Job and Open in the rows below.
std::optional<QString> none;

// Fields left out become empty optionals, and the comparison then demands that the parsed line has
// none either.
TalkLine say(const QString& text, std::optional<QString> shape = {}, std::optional<Target> target = {},
             std::optional<QString> label = {})
{
    return TalkLine::Say{text, std::move(shape), std::move(target), std::move(label)};
}

// The order is target, label, detail. Rows for steps that have only a detail, such as keys, must
// pass {} twice to reach it.
TalkLine step(const QString& kind, const QString& text, std::optional<Target> target = {},
              std::optional<QString> label = {}, std::optional<QString> detail = {})
{
    return TalkLine::Step{kind, text, std::move(target), std::move(label), std::move(detail)};
}

Target element(qint64 n)
{
    return Target::Element{n};
}

// Expected pairs are given low end first, since parsing sorts them.
Target elements(qint64 low, qint64 high)
{
    return Target::Elements{low, high};
}

Target point(double x, double y)
{
    return Target::Point{x, y};
}

Target rect(double a, double b, double c, double d)
{
    return Target::Rect{a, b, c, d};
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

} // namespace

class TalkLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Expected>("expected");
        // Stands for a line that yields nothing at all, which differs from a line with empty text.
        const Expected nothing;
        // The Expected parameter turns a Say, a Guide or any other kind into the exact column
        // type. Streaming those directly into newRow would not match the column.
        auto row = [](const char* name, const QString& line, Expected expected) {
            QTest::newRow(name) << line << expected;
        };

        // Plain lines, bullets and white space
        row("empty", "", nothing);
        row("spaces", "   \t ", nothing);
        row("bullet only", "- ", nothing);
        row("asterisk only", " * ", nothing);
        // A no-break space in front and an em space behind: trimming covers Unicode spaces, not
        // just ASCII ones.
        row("no-break spaces are trimmed", QStringLiteral("\u00A0 Hi\u2003"), say("Hi"));
        row("plain line trimmed", "  Hello there  ", say("Hello there"));
        row("hyphen bullet", "- First point", say("First point"));
        row("asterisk bullet", "* Second point", say("Second point"));
        row("bullet then tag", "- [NEXT: More]", TalkLine::Suggest{"More"});
        // The bullet takes one space with it, and what follows is not trimmed again.
        row("two-space bullet keeps a space", "-  x", say(" x"));
        // Trimming leaves a line feed in place, whereas a carriage return is dropped in the rows
        // near the end.
        row("line break is not trimmed", "Hi\n", say("Hi\n"));

        // Tags moved to the front
        row("mark inside a sentence", "This is Save [point:#12] right here.",
            say("This is Save  right here.", QString("circle"), element(12)));
        // The first tag is cut out where it stood, so the spaces on both sides of it remain. The
        // second tag stays in the spoken text as written.
        row("only the first tag moves", "Look [BOX:#1] and [ARROW:#2] here",
            say("Look  and [ARROW:#2] here", QString("box"), element(1)));
        // The words before the tag are lost, because a Job has no field for them. With a single
        // part, that part serves as both title and brief.
        row("job written after text moves", "Sure thing [JOB: Desk research]",
            TalkLine::Job{"Desk research", "Desk research", none});
        row("remember after text", "Noted. [remember: likes tea]", TalkLine::Remember{"likes tea"});
        // Unlike JOB or REMEMBER above, NEXT counts only at the front of a line.
        row("next after text stays text", "Try this [NEXT: More]", say("Try this [NEXT: More]"));
        row("tag name needs a word end", "Say [POINTS:#1] this", say("Say [POINTS:#1] this"));
        row("start without close", "[POINT:#1 no end", say("[POINT:#1 no end"));

        // Marks
        row("mark label with no rest", "[POINT:#12:Save]", say("Here's Save.", QString("circle"), element(12), QString("Save")));
        // A mark with nothing to say gets a stock sentence: "Here." without a label, "Here's
        // Save." with the label Save.
        row("mark without label", "[POINT:50,50]", say("Here.", QString("circle"), point(50, 50)));
        row("circle", "[CIRCLE:#3] There", say("There", QString("circle"), element(3)));
        // HIGHLIGHT yields the same shape as BOX, so the two cannot be told apart after parsing.
        row("highlight is a box", "[HIGHLIGHT:#3-#9] These", say("These", QString("box"), elements(3, 9)));
        row("arrow", "[ARROW:10,20] Up", say("Up", QString("arrow"), point(10, 20)));
        row("note label", "[NOTE:#2:Remember this] Look", say("Look", QString("note"), element(2), QString("Remember this")));
        row("underline", "[UNDERLINE:#1] a", say("a", QString("underline"), element(1)));
        row("check", "[CHECK:#1] a", say("a", QString("check"), element(1)));
        row("cross", "[cross:#1] a", say("a", QString("cross"), element(1)));
        row("strike", "[STRIKE:#1] a", say("a", QString("strike"), element(1)));
        row("spotlight", "[SPOTLIGHT:#1] a", say("a", QString("spotlight"), element(1)));
        // The target ends at the first colon. What follows stays a label even though it reads like
        // four coordinates.
        row("connect label keeps colons", "[CONNECT:#1:0.5,0.5,0.1,0.1] a",
            say("a", QString("connect"), element(1), QString("0.5,0.5,0.1,0.1")));
        // An unreadable target does not cost the mark: shape and text survive, only the target is
        // absent.
        row("mark with unreadable target", "[BOX:somewhere] a", say("a", QString("box")));
        // The tail is split at colons, each piece is trimmed, and the pieces are joined again with
        // a bare colon, so " : " shrinks to ":".
        row("mark tail joins colons", "[POINT:#1:a : b] x", say("x", QString("circle"), element(1), QString("a:b")));

        // Steps
        row("step", "[STEP:#4] Click Save", step("click", "Click Save", element(4)));
        // A step must have words to go with it. The same holds below for keys, scroll and wait.
        row("step without text", "[STEP:#4]", nothing);
        row("hover", "[HOVER:#4] Hover here", step("hover", "Hover here", element(4)));
        row("type with label and detail", "[TYPE:#2:hello|then press Return] Type hello",
            step("type", "Type hello", element(2), QString("hello"), QString("then press Return")));
        // The empty part before the bar is skipped, so "after" moves up to become the label and
        // does not end up as the detail.
        row("type tail leading bar skipped", "[TYPE:#2: |after] Go", step("type", "Go", element(2), QString("after")));
        row("keys", "[KEYS: ctrl+s] Save it", step("keys", "Save it", {}, {}, QString("ctrl+s")));
        row("keys without argument", "[KEYS] Save", nothing);
        row("keys without text", "[KEYS: ctrl+s]", nothing);
        row("scroll up", "[SCROLL:#8:up] Scroll the list", step("scroll", "Scroll the list", element(8), {}, QString("up")));
        // An unknown direction falls back to "down" instead of refusing the step.
        row("scroll sideways", "[SCROLL: sideways] Look", step("scroll", "Look", {}, {}, QString("down")));
        row("scroll direction first", "[SCROLL: LEFT] Look", step("scroll", "Look", {}, {}, QString("left")));
        // Without "#" the 8 is not taken as a target here, although Target::parse accepts a bare
        // number. The direction is still found in the next piece.
        row("scroll target needs hash", "[SCROLL:8:up] Go", step("scroll", "Go", {}, {}, QString("up")));
        row("scroll without text", "[SCROLL:#8:up]", nothing);
        row("wait", "[WAIT] Loading", step("wait", "Loading"));
        row("wait without text", "[WAIT]", nothing);

        // Guides
        row("guide", "[GUIDE: Set up mail | 5]", TalkLine::Guide{"Set up mail", 5});
        // The digits are picked out of "0 steps" and the total is held between 1 and 60, so 0
        // becomes 1 and 99 in the next row becomes 60.
        row("guide total 0", "[GUIDE: x | 0 steps]", TalkLine::Guide{"x", 1});
        row("guide total 99", "[GUIDE: x | 99]", TalkLine::Guide{"x", 60});
        row("guide total without digits", "[GUIDE: x | many]", TalkLine::Guide{"x", std::nullopt});
        // A number that overflows counts as no total; it is not pulled down to 60.
        row("guide total too large to read", "[GUIDE: x | 99999999999999999999]", TalkLine::Guide{"x", std::nullopt});
        row("guide task capped", "[GUIDE: " + repeated("a", 90) + "]", TalkLine::Guide{repeated("a", 80), std::nullopt});
        row("guide without task", "[GUIDE]", nothing);
        row("plan", "[PLAN: Open | Click | Save]", TalkLine::Plan{{"Open", "Click", "Save"}});
        row("plan one step", "[PLAN: Open]", nothing);
        // Blank steps are dropped before counting, which leaves one here, and a plan needs at
        // least two.
        row("plan empty second", "[PLAN: Open |  ]", nothing);
        // Steps past the eighth are cut off. PART below is held to 1 to 8 in the same way, so 12
        // becomes 8 and 0 becomes 1.
        row("plan ten steps", "[PLAN: 1|2|3|4|5|6|7|8|9|10]", TalkLine::Plan{{"1", "2", "3", "4", "5", "6", "7", "8"}});
        row("part", "[PART: step 3]", TalkLine::Part{3});
        row("part 12", "[PART: 12]", TalkLine::Part{8});
        row("part 0", "[PART: 0]", TalkLine::Part{1});
        row("part two", "[PART: two]", nothing);
        row("done", "[DONE] All set", TalkLine::GuideDone{"All set"});
        // DONE stands even without words, unlike WAIT, because its text may be empty.
        row("done alone", "[DONE]", TalkLine::GuideDone{""});
        row("lesson", "[LESSON: Mail setup]", TalkLine::Lesson{"Mail setup"});
        row("lesson empty", "[LESSON:  ]", nothing);
        row("replay", "[REPLAY: Mail setup]", TalkLine::Replay{"Mail setup"});

        // Follow-ups and cards
        row("next", "[NEXT: Show me the totals]", TalkLine::Suggest{"Show me the totals"});
        row("next capped", "[NEXT: " + repeated("b", 80) + "]", TalkLine::Suggest{repeated("b", 70)});
        row("next empty", "[NEXT]", nothing);
        row("action ask", "[ACTION: Show the totals | ask What are the totals?]",
            TalkLine::Action{"Show the totals", "ask", "What are the totals?"});
        // The kind is matched in any case and stored in lower case. It must be a known one and
        // have a value after it, as the next rows show.
        row("action kind upper", "[ACTION: Copy | COPY hello]", TalkLine::Action{"Copy", "copy", "hello"});
        row("action unknown kind", "[ACTION: Go | jump there]", nothing);
        row("action kind without value", "[ACTION: Go | open]", nothing);
        row("action without bar", "[ACTION: Go]", nothing);
        // Shows the colon rule again: the space after "Total:" is lost.
        row("card", "[CARD: Total: 42]", TalkLine::Card{"Total:42"});
        row("card empty", "[CARD]", nothing);
        row("item with link", "[ITEM: Docs | https://example.com/docs]",
            TalkLine::Item{"Docs", QUrl("https://example.com/docs")});
        // A link that cannot be used is dropped, but the item keeps its text.
        row("item with unusable link", "[ITEM: Docs | ftp://example.com]", TalkLine::Item{"Docs", std::nullopt});
        row("item without text", "[ITEM: | x]", TalkLine::Item{"x", std::nullopt});
        row("item empty", "[ITEM]", nothing);

        // Jobs, memory, opening
        row("job with helper", "[JOB: News | Collect today's news | helper: Scout]",
            TalkLine::Job{"News", "Collect today's news", QString("Scout")});
        // The title is cut to 60 characters while the brief keeps all 70, so nothing of the
        // request is lost.
        row("job one part", "[JOB: " + repeated("t", 70) + "]", TalkLine::Job{repeated("t", 60), repeated("t", 70), none});
        row("job alone", "[JOB]", nothing);
        row("job leading bar", "[JOB: | x]", TalkLine::Job{"x", "x", none});
        row("job helper any case", "[JOB: A | b | HELPER: Ann Lee]", TalkLine::Job{"A", "b", QString("Ann Lee")});
        // Words after the tag are dropped along with those before it, as Remember holds only the
        // fact.
        row("remember", "[REMEMBER: likes tea] Sure.", TalkLine::Remember{"likes tea"});
        row("remember empty", "[REMEMBER]", nothing);
        row("seen capped", "[SEEN: " + repeated("s", 150) + "]", TalkLine::Seen{repeated("s", 140)});
        row("open app", "[OPEN: app Safari]", TalkLine::Open{std::nullopt, QString("Safari")});
        row("open host", "[OPEN: example.com/path]", TalkLine::Open{QUrl("https://example.com/path"), none});
        row("open full address", "[OPEN: http://example.com:8080/a]", TalkLine::Open{QUrl("http://example.com:8080/a"), none});
        row("open odd scheme", "[OPEN: httpx://example.com]", nothing);
        // The link's scheme is compared with its case, so capital HTTPS gives an item without a
        // link.
        row("item scheme as written", "[ITEM: Docs | HTTPS://example.com]", TalkLine::Item{"Docs", std::nullopt});
        row("open nothing", "[OPEN]", nothing);

        // Look-ups
        row("images", "[IMAGES: red pandas]", TalkLine::Images{"red pandas"});
        row("photos capped", "[PHOTOS: " + repeated("p", 130) + "]", TalkLine::Images{repeated("p", 120)});
        row("places", "[PLACE: cafes near me]", TalkLine::Places{"cafes near me"});
        // The range is stored in lower case. Without one, "1mo" is used.
        row("stock", "[STOCK: AAPL | 1Y]", TalkLine::Stock{"AAPL", "1y"});
        row("stock default range", "[STOCK: AAPL]", TalkLine::Stock{"AAPL", "1mo"});
        row("stock only bars", "[STOCK: ||]", nothing);
        row("play", "[PLAY: some jazz]", TalkLine::Play{"some jazz"});
        row("source", "[SOURCE: https://example.com/a | Example]", TalkLine::Source{QUrl("https://example.com/a"), "Example"});
        // When no title is given, the host name takes its place.
        row("source host title", "[SOURCE: https://example.com/a]", TalkLine::Source{QUrl("https://example.com/a"), "example.com"});
        row("source http refused", "[SOURCE: http://example.com/a]", nothing);
        row("source with user refused", "[SOURCE: https://me@example.com/a]", nothing);
        row("skill", "[SKILL: spreadsheets]", TalkLine::SkillTopic{"spreadsheets"});
        row("skill too short", "[SKILL: abc]", nothing);
        row("event", "[EVENT: {\"title\": \"Lunch\"}]", TalkLine::Event{"{\"title\":\"Lunch\"}"});
        row("event needs json", "[EVENT: Lunch]", nothing);
        // The tag ends at the first "]", so the value stops after the 1 and loses its closing
        // brace. BOARD keeps brackets, as its first row shows.
        row("event cut by bracket", "[EVENT: {\"a\": [1]}]", TalkLine::Event{"{\"a\":[1"});
        row("handoff", "[HANDOFF: Writer | Draft a letter]", TalkLine::HandOff{"Writer", "Draft a letter"});
        row("handoff without text", "[HANDOFF: Writer]", TalkLine::HandOff{"Writer", ""});
        row("handoff without app", "[HANDOFF]", nothing);

        // Boards, sketches, saving
        row("board keeps spaces and brackets", "[BOARD: {\"a\": [1, 2]}]", TalkLine::Board{"{\"a\": [1, 2]}"});
        row("board without braces", "[BOARD: nothing]", nothing);
        // The JSON may also stand after the tag. It is taken from an opening brace to a closing
        // one behind it, which is why the sticky with its braces reversed yields nothing.
        row("routine", "[ROUTINE] {\"time\": \"08:00\"}", TalkLine::Routine{"{\"time\": \"08:00\"}"});
        row("sticky", "[STICKY: {\"text\": \"hi\"}]", TalkLine::Sticky{"{\"text\": \"hi\"}"});
        row("sticky braces backwards", "[STICKY: } {]", nothing);
        row("sketch alone", "[SKETCH]", TalkLine::Sketch{"sketch", "", false});
        row("sketch keep", "[SKETCH: s1 | A house | KEEP]", TalkLine::Sketch{"s1", "A house", true});
        // The first part is the sketch's own name, so "keep" sets the flag only from a later part.
        row("sketch keep only later", "[SKETCH: keep | title]", TalkLine::Sketch{"keep", "title", false});
        row("save", "[SAVE: My board]", TalkLine::Save{QString("My board")});
        // A save without a name is still a save; the name is simply absent.
        row("save without name", "[SAVE]", TalkLine::Save{std::nullopt});

        // Unknown tags
        row("unknown tag with text", "[WHATEVER] Hello", say("Hello"));
        // Alone, an unknown tag is spoken as written, since dropping it would leave nothing. With
        // text behind it, the tag goes and the text stays.
        row("unknown tag alone", "[WHATEVER: x]", say("[WHATEVER: x]"));

        // Links
        row("markdown link removed", "See [the docs](https://example.com/docs) for more", say("See  for more"));
        // The full stop goes with the address it touches, and the space left in front is trimmed.
        row("bare address removed", "Read it at https://example.com/a.", say("Read it at"));
        row("address in the tag survives", "[OPEN: https://example.com] now https://other.com",
            TalkLine::Open{QUrl("https://example.com"), none});
        // A tag in mid-sentence is taken whole before addresses go.
        row("mid-sentence open", "Sure, I can [open: https://example.com/x] do that",
            TalkLine::Open{QUrl("https://example.com/x"), none});
        row("mid-sentence mark beside an address", "See https://c.d [POINT:#3] here",
            say("See  here", QString("circle"), element(3)));
        row("carriage return dropped", QStringLiteral("All done.\r"), say("All done."));
        // Carriage returns go wherever they stand, even inside the brackets, so "More\r" becomes
        // "More".
        row("carriage return inside a tag line", QStringLiteral("[NEXT: More\r]\r"), TalkLine::Suggest{"More"});
        // In such an address the host is what follows the "@", and bank.example is merely a user
        // name. OPEN refuses addresses with a user part.
        row("open with a user name", "[OPEN: https://bank.example@evil.example/login]", nothing);
        row("open with a password", "[OPEN: https://u:pw@example.com]", nothing);
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(Expected, expected);
        QCOMPARE(TalkLine::parse(line), expected);
    }

    void stripLinks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address") << "Plain [text](here)" << "Plain [text](here)";
        QTest::newRow("capital HTTP untouched") << "HTTPS://example.com x" << "HTTPS://example.com x";
        QTest::newRow("parenthesised markdown link") << "a ([b](https://c.d)) e" << "a  e";
        // A label of 81 characters is too long to count as a Markdown link, so only the address in
        // its parentheses goes and the bracketed label stays.
        QTest::newRow("label over 80") << "[" + repeated("x", 81) + "](https://c.d)"
                                       << "[" + repeated("x", 81) + "]";
        QTest::newRow("bare address with parentheses") << "see (https://c.d/x) now" << "see now";
        // Removing the address leaves "to , then !", and the spaces before punctuation are then
        // closed up.
        QTest::newRow("space before punctuation") << "Go to https://c.d , then !" << "Go to, then!";
        // A board line comes back untouched, even its outer spaces, and the tag name matches in
        // lower case too.
        QTest::newRow("board kept") << " [board: https://c.d ]" << " [board: https://c.d ]";
        QTest::newRow("tag keeps its own address") << "[SOURCE: https://c.d | C] at https://e.f"
                                                   << "[SOURCE: https://c.d | C] at";
    }

    void stripLinks()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(TalkLine::stripLinks(line), expected);
    }

    void target_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ExpectedTarget>("expected");
        const ExpectedTarget nothing;
        QTest::newRow("hash") << "#12" << ExpectedTarget(element(12));
        QTest::newRow("number") << " 12 " << ExpectedTarget(element(12));
        QTest::newRow("hash range") << "#3-#7" << ExpectedTarget(elements(3, 7));
        // Whole numbers joined by a dash are a range of elements; with a comma between them, as in
        // "40, 60" below, they are a point.
        QTest::newRow("range") << "3-7" << ExpectedTarget(elements(3, 7));
        QTest::newRow("en dash with spaces") << QStringLiteral("3 – 7") << ExpectedTarget(elements(3, 7));
        QTest::newRow("backwards pair") << "#7 #3" << ExpectedTarget(elements(3, 7));
        QTest::newRow("hash without number") << "#x" << nothing;
        // Twenty digits exceed what a qint64 holds, so the target is refused rather than clipped.
        QTest::newRow("element too large to read") << "#99999999999999999999" << nothing;
        QTest::newRow("unreadable piece skipped") << "#x 4" << ExpectedTarget(element(4));
        QTest::newRow("point") << "40, 60" << ExpectedTarget(point(40, 60));
        QTest::newRow("percent point") << "40%,60%" << ExpectedTarget(point(40, 60));
        // Three numbers do not make a rectangle, so the first two serve as a point and the third
        // is ignored.
        QTest::newRow("three numbers") << "1 2 3" << ExpectedTarget(point(1, 2));
        QTest::newRow("rect") << "10,20,30,40" << ExpectedTarget(rect(10, 20, 30, 40));
        // The corners are sorted on each axis: 30 and 10 swap, and so do 40 and 20, giving 10,20
        // to 30,40.
        QTest::newRow("rect corners swapped") << "30,40,10,20" << ExpectedTarget(rect(10, 20, 30, 40));
        QTest::newRow("decimals") << "12.5, 0.25" << ExpectedTarget(point(12.5, 0.25));
        // The upper limit of 20000 is itself allowed; the next row goes one past it.
        QTest::newRow("20000 allowed") << "20000, 1" << ExpectedTarget(point(20000, 1));
        QTest::newRow("20001 refused") << "20001, 1" << nothing;
        QTest::newRow("negative refused") << "-1, 5" << nothing;
        // Qt's own number parsing reads "nan" and "inf" as valid doubles, so reading them without
        // error is not enough to accept them.
        QTest::newRow("nan refused") << "nan, 5" << nothing;
        QTest::newRow("infinity refused") << "inf, 5" << nothing;
        // A single whole number names an element, but a single decimal can be neither an element
        // nor a point.
        QTest::newRow("one number") << "5.5" << nothing;
        QTest::newRow("unreadable skipped") << "a, 1, b, 2" << ExpectedTarget(point(1, 2));
        QTest::newRow("empty") << "" << nothing;
        QTest::newRow("words") << "the button" << nothing;
    }

    void target()
    {
        QFETCH(QString, text);
        QFETCH(ExpectedTarget, expected);
        QCOMPARE(Target::parse(text), expected);
    }

    // Caps count user-perceived characters and never split one.
    void capsCountGraphemes()
    {
        // Three emoji held together by two joiners: one visible character made of 8 UTF-16 units.
        // A cap of 70 units would stop inside the ninth family, after 8 × 8 = 64 units and 6 more.
        // Counting graphemes keeps 70 whole families, or 560 units.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const auto line = TalkLine::parse("[NEXT: " + family.repeated(75) + "]");
        // Must come before the next line, which reads through the optional.
        QVERIFY(line);
        QCOMPARE(line->as<TalkLine::Suggest>()->question, family.repeated(70));
    }
};

QTEST_GUILESS_MAIN(TalkLineTest)
#include "tst_talkline.moc"
