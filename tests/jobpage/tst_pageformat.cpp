// The page.md grammar: every form, its near misses and its limits, the
// fallbacks, line breaks, ids and the grouping into rows.
#include "jobpage/PageParser.h"
#include "jobpage/PageValues.h"

#include <QTest>

#include <iterator>

using namespace vimsel;

namespace {

// Turns a parse result into its kind names in page order, so one list comparison checks the
// number, order and kind of the blocks together.
QStringList kinds(const QList<PageBlock>& blocks)
{
    QStringList out;
    for (const PageBlock& block : blocks)
        out.append(PageBlock::kindName(block.kind()));
    return out;
}

// Another kind of block gives the marker text instead of a null dereference, so a wrong kind shows
// up as a readable mismatch in the caller's comparison. The caller must already have a block to
// pass.
QString paragraphText(const PageBlock& block)
{
    const auto* paragraph = block.as<PageBlock::Paragraph>();
    return paragraph ? paragraph->text : QStringLiteral("<not a paragraph>");
}

// Joins the parts with LF and adds none at the end; an empty part therefore stands for a blank
// line inside the page.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList out;
    for (const char* part : parts)
        out.append(QString::fromUtf8(part));
    return out.join(u'\n');
}

// Puts the zero-based index wherever %1 stands: "- o%1" three times gives "- o0", "- o1" and "-
// o2", joined by LF. The line must hold a %1, or QString::arg has nothing to replace and warns.
QString repeated(const QString& line, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out.append(line.arg(i));
    return out.join(u'\n');
}

// Gives an item a predictable id, such as "i0-0" for n = 0, in place of one worked out by
// pageItems(); rows() relies on this to know the group id beforehand.
PageItem itemOf(PageBlock block, int n)
{
    return PageItem{QStringLiteral("i%1-0").arg(n), std::move(block)};
}

// The first block of a page, as a copy of its payload.
template <typename T>
T first(const QString& page)
{
    const QList<PageBlock> blocks = parsePage(page);
    // The pointer leads into the local list, so the payload is copied out before the list dies. An
    // empty page or a first block of another kind gives a default-built T.
    const T* block = blocks.isEmpty() ? nullptr : blocks.first().as<T>();
    return block ? *block : T{};
}

// Writes each row as its kind name followed by its item count, so a row of two stickies reads
// "stickies2" and a whole grouping compares as one list of strings.
QStringList rowShape(const QList<PageRow>& rows)
{
    QStringList out;
    for (const PageRow& row : rows)
        out.append(row.kindName() + QString::number(row.items.size()));
    return out;
}

// The number of entries of a list-holding block, -1 for others.
struct Entries {
    qsizetype operator()(const PageBlock::Choose& b) const { return b.options.size(); }
    qsizetype operator()(const PageBlock::Quiz& b) const { return b.options.size(); }
    qsizetype operator()(const PageBlock::Review& b) const { return b.items.size(); }
    qsizetype operator()(const PageBlock::Gallery& b) const { return b.items.size(); }
    qsizetype operator()(const PageBlock::Todo& b) const { return b.items.size(); }
    qsizetype operator()(const PageBlock::Receipt& b) const { return b.items.size(); }
    qsizetype operator()(const PageBlock::Chart& b) const { return b.points.size(); }
    qsizetype operator()(const PageBlock::Form& b) const { return b.fields.size(); }
    qsizetype operator()(const PageBlock::Spark& b) const { return b.values.size(); }
    qsizetype operator()(const PageBlock::Streak& b) const { return b.values.size(); }
    // std::visit needs a call for every payload type, and this template takes those without an
    // overload of their own; an exact non-template overload wins over it. A new list-holding block
    // needs its own line above, or limits() sees -1 for it.
    template <typename T>
    qsizetype operator()(const T&) const { return -1; }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. QCOMPARE and QVERIFY
// return from the slot on failure, so later lines may rely on what earlier ones checked.
class TestPageFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formsInOrder();
    void everyForm_data();
    void everyForm();
    void limits_data();
    void limits();
    void emptyPages();
    void stats();
    void fileRows();
    void links();
    void stickies();
    void charts();
    void sparks();
    void quizzes();
    void forms();
    void bodies();
    void datesAndEvents();
    void numberedLines();
    void drafts();
    void lineBreaks();
    void controlCharacters();
    void pageCaps();
    void ids();
    void rows();
};

void TestPageFormat::formsInOrder()
{
    QStringList names;
    for (const PageForm& form : pageForms())
        names.append(form.name);
    // The whole list is compared, so adding, removing or moving a form means changing it here too.
    // These are form names, not block kinds: the form "stat" yields a block of kind "stats".
    QCOMPARE(names, (QStringList{"stat", "file", "link", "sticky", "ticket", "receipt", "chart", "spark", "streak",
                                  "countdown", "quiz", "form", "review", "gallery", "event", "todo", "draft", "choose",
                                  "title", "heading", "answer", "task", "bullet", "numbered", "paragraph"}));
    // The longer task prefixes stand before the bullet's.
    const QList<PageForm>& forms = pageForms();
    // The indexes count from zero in the order just compared, so a form put in before "task"
    // shifts both. Each task prefix also begins with the bullet's "- ", which is why their order
    // matters.
    QCOMPARE(forms.at(21).prefixes, (QStringList{"- [ ] ", "- [x] ", "- [X] "}));
    QCOMPARE(forms.at(22).prefixes, (QStringList{"- ", "* "}));
}

void TestPageFormat::everyForm_data()
{
    // The column names and types must match the QFETCH calls in everyForm(), which look them up by
    // name.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kind");
    const auto row = [](const char* name, const QString& page, const char* kind) {
        QTest::newRow(name) << page << QString::fromLatin1(kind);
    };
    // Each form, then a near miss: wrong case, a missing blank, a wrong separator.
    row("stat", QStringLiteral("::stat Steps | 9,000"), "stats");
    row("stat no blank", QStringLiteral("::stat"), "paragraph");
    // The directive word itself is case-sensitive, unlike the chart kind and the sticky tone
    // further on.
    row("Stat capital", QStringLiteral("::Stat A | 1"), "paragraph");
    row("file", QStringLiteral("::file report.pdf | the report"), "file");
    row("link", QStringLiteral("::link Docs | https://example.com/docs"), "link");
    row("link no bar", QStringLiteral("::link https://example.com/docs"), "paragraph");
    row("link dash", QStringLiteral("::link Docs - https://example.com/docs"), "paragraph");
    row("sticky", QStringLiteral("::sticky Amber | Bring your passport"), "sticky");
    // A sticky needs no blank after its directive word, while a bare "::stat" is refused.
    row("sticky glued", QStringLiteral("::stickyBring it"), "sticky");
    row("ticket", QStringLiteral("::ticket Flight | LIS | BER | Fri 9:40 | Seat 12A"), "ticket");
    // A ticket needs all five fields; four turn the line into a paragraph.
    row("ticket four", QStringLiteral("::ticket Flight | LIS | BER | Fri"), "paragraph");
    row("receipt", lines({"::receipt Groceries", "- Milk | $2", "::end"}), "receipt");
    row("chart", lines({"::chart bar Sales", "Q1 | 3", "::end"}), "chart");
    // An unknown chart kind refuses the whole block, body included, and everyForm() then expects
    // only the head line as the paragraph's text.
    row("chart pie", lines({"::chart pie Sales", "Q1 | 3", "::end"}), "paragraph");
    row("CHART kind case", lines({"::chart BAR Sales", "Q1 | 3", "::end"}), "chart");
    row("spark", QStringLiteral("::spark Weight | 72.5, 72.1 kg | 70"), "spark");
    row("spark one field", QStringLiteral("::spark Weight"), "paragraph");
    row("streak", QStringLiteral("::streak Runs | yes, no, 1"), "streak");
    // A streak needs at least one value it recognises, and "maybe" is none.
    row("streak none", QStringLiteral("::streak Runs | maybe"), "paragraph");
    row("countdown", QStringLiteral("::countdown Launch | 2026-11-04"), "countdown");
    row("countdown words", QStringLiteral("::countdown Launch | soon"), "paragraph");
    row("quiz", lines({"::quiz Capital?", "- *Lisbon", "- Porto", "::end"}), "quiz");
    row("form", lines({"::form Trip", "- From", "::end"}), "form");
    row("review", lines({"::review Keep these?", "- One", "::end"}), "review");
    row("gallery", lines({"::gallery Which?", "- Sea | sea.png", "::end"}), "gallery");
    row("event", QStringLiteral("::event Talk | 2026-11-04T14:00:00Z"), "event");
    row("todo", lines({"::todo Pack", "- [ ] Passport", "::end"}), "todo");
    row("draft", lines({"::draft To: a@example.com | Subject: Hi", "Hello", "::end"}), "draft");
    row("choose", lines({"::choose Which?", "- A", "::end"}), "choose");
    row("title", QStringLiteral("# Trip"), "title");
    row("title no blank", QStringLiteral("#Trip"), "paragraph");
    row("heading", QStringLiteral("## Days"), "heading");
    row("heading 3", QStringLiteral("### Day one"), "heading");
    row("heading 4", QStringLiteral("#### Deep"), "paragraph");
    row("answer", QStringLiteral("> Three days"), "answer");
    row("task", QStringLiteral("- [x] Booked"), "task");
    // An unknown mark between the brackets is no task, but the line still starts with "- " and so
    // becomes a bullet.
    row("task y", QStringLiteral("- [y] Booked"), "bullet");
    row("bullet", QStringLiteral("- Sea"), "bullet");
    row("star bullet", QStringLiteral("* Sea"), "bullet");
    row("numbered", QStringLiteral("12) Step"), "numbered");
    // A number may be followed by a dot or a bracket, then a blank. 12 is accepted, while 100 and
    // 0 fall outside the range and leave plain text.
    row("numbered 100", QStringLiteral("100) Step"), "paragraph");
    row("numbered 0", QStringLiteral("0. Step"), "paragraph");
    row("numbered no blank", QStringLiteral("2.x"), "paragraph");
    row("unknown directive", QStringLiteral("::foo bar"), "paragraph");
    // The closing word has a meaning only after an opened body; alone it is ordinary text.
    row("end alone", QStringLiteral("::end"), "paragraph");
}

void TestPageFormat::everyForm()
{
    QFETCH(QString, page);
    QFETCH(QString, kind);
    const QList<PageBlock> blocks = parsePage(page);
    // value(0) gives an empty string when nothing was parsed, so that case fails the comparison
    // instead of reading past the list. It also makes blocks.first() below valid.
    QCOMPARE(kinds(blocks).value(0), kind);
    // A refused directive must stay visible to the reader as it was written. For a form with a
    // body, only the first line of the page is expected.
    if (kind == u"paragraph" && page.startsWith(QLatin1String("::")))
        QCOMPARE(paragraphText(blocks.first()), page.section(u'\n', 0, 0));
}

// Rows come in pairs, one exactly at a list's cap and one a single entry over it, both expecting
// the cap. Changing a limit in the parser means changing both rows of its pair.
void TestPageFormat::limits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("count");
    // Builds a closed body: "::choose Q" with "- o%1" twice gives "::choose Q", "- o0", "- o1" and
    // "::end" on four lines.
    const auto body = [](const char* head, const QString& line, int times) {
        return QString::fromUtf8(head) + u'\n' + repeated(line, times) + QStringLiteral("\n::end");
    };
    QTest::newRow("choose 6") << body("::choose Q", QStringLiteral("- o%1"), 6) << 6;
    QTest::newRow("choose 7") << body("::choose Q", QStringLiteral("- o%1"), 7) << 6;
    // Written out instead of using body(), because a quiz is refused unless exactly one option is
    // starred: one right option plus seven others makes 8.
    QTest::newRow("quiz 8") << QStringLiteral("::quiz Q\n- *right\n") + repeated(QStringLiteral("- o%1"), 7) + QStringLiteral("\n::end")
                            << 8;
    QTest::newRow("quiz 9") << QStringLiteral("::quiz Q\n- *right\n") + repeated(QStringLiteral("- o%1"), 8) + QStringLiteral("\n::end")
                            << 8;
    QTest::newRow("review 20") << body("::review Q", QStringLiteral("- r%1"), 20) << 20;
    QTest::newRow("review 21") << body("::review Q", QStringLiteral("- r%1"), 21) << 20;
    // QString::arg replaces both %1 in the line with the same index, so each caption gets its own
    // picture name.
    QTest::newRow("gallery 12") << body("::gallery Q", QStringLiteral("- c%1 | p%1.png"), 12) << 12;
    QTest::newRow("gallery 13") << body("::gallery Q", QStringLiteral("- c%1 | p%1.png"), 13) << 12;
    QTest::newRow("todo 32") << body("::todo", QStringLiteral("- [ ] t%1"), 32) << 32;
    QTest::newRow("todo 33") << body("::todo", QStringLiteral("- [ ] t%1"), 33) << 32;
    QTest::newRow("receipt 32") << body("::receipt", QStringLiteral("- i%1 | 1"), 32) << 32;
    QTest::newRow("receipt 33") << body("::receipt", QStringLiteral("- i%1 | 1"), 33) << 32;
    QTest::newRow("chart 24") << body("::chart bar", QStringLiteral("p%1 | 1"), 24) << 24;
    QTest::newRow("chart 25") << body("::chart bar", QStringLiteral("p%1 | 1"), 25) << 24;
    QTest::newRow("form 12") << body("::form", QStringLiteral("- f%1"), 12) << 12;
    QTest::newRow("form 13") << body("::form", QStringLiteral("- f%1"), 13) << 12;
    // The line feeds put in by repeated() become commas, giving "0,1,2" and so on up to 23, which
    // is 24 values on one line.
    QTest::newRow("spark 24") << QStringLiteral("::spark S | ") + repeated(QStringLiteral("%1"), 24).replace(u'\n', u',')
                              << 24;
    QTest::newRow("spark 25") << QStringLiteral("::spark S | ") + repeated(QStringLiteral("%1"), 25).replace(u'\n', u',')
                              << 24;
    // The text ends with a comma, so an empty piece follows the last "yes"; the expected count
    // stays at 48.
    QTest::newRow("streak 48") << QStringLiteral("::streak S | ") + QStringLiteral("yes,").repeated(48) << 48;
    QTest::newRow("streak 49") << QStringLiteral("::streak S | ") + QStringLiteral("yes,").repeated(49) << 48;
}

void TestPageFormat::limits()
{
    QFETCH(QString, page);
    QFETCH(int, count);
    const QList<PageBlock> blocks = parsePage(page);
    // Entries over the cap must be dropped, not spill into a second block or a paragraph.
    QCOMPARE(blocks.size(), 1);
    const PageBlock& block = blocks.first();
    // The payload's type picks the overload. A page refused as a paragraph gives -1, which matches
    // no count in the table.
    const qsizetype got = std::visit(Entries{}, block.payload);
    QCOMPARE(got, qsizetype(count));
}

void TestPageFormat::emptyPages()
{
    QVERIFY(parsePage(QString()).isEmpty());
    // Lines holding only blanks, tabs or a carriage return count as empty and make no block.
    QVERIFY(parsePage(QStringLiteral("\n \n\t\n\r\n")).isEmpty());
}

void TestPageFormat::stats()
{
    // Neighbouring stats share a block of at most four, so five lines give one block of 4 and a
    // second of 1. Unlike the capped lists, nothing is lost.
    QList<PageBlock> blocks = parsePage(repeated(QStringLiteral("::stat A%1 | 1"), 5));
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0).as<PageBlock::Stats>()->stats.size(), 4);
    QCOMPARE(blocks.at(1).as<PageBlock::Stats>()->stats.size(), 1);
    // A blank line between two stats does not split their group. The third field is optional and
    // holds the change.
    blocks = parsePage(lines({"::stat A | 1", "", "::stat B | 2 | up 3%"}));
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks.first().as<PageBlock::Stats>()->stats.at(1), (PageStat{"B", "2", "up 3%"}));
    // A stat with neither label nor value makes no block of its own, yet after a filled stat it
    // still takes a place in the group, hence the size of 2 below.
    QCOMPARE(kinds(parsePage(lines({"Words", "::stat  |  | x"}))), QStringList{"paragraph"});
    blocks = parsePage(lines({"::stat A | 1", "::stat  |  | x"}));
    QCOMPARE(blocks.first().as<PageBlock::Stats>()->stats.size(), 2);
}

void TestPageFormat::fileRows()
{
    const auto row = [](const char* line) { return first<PageBlock::File>(QString::fromUtf8(line)).row; };
    // The first member keeps the whole text behind the directive, the other two its split into
    // name and note. An em dash, an en dash or two hyphens, set between blanks, can part them.
    QCOMPARE(row("::file plan.pdf \u2014 the plan"), (PageFileRow{"plan.pdf \u2014 the plan", "plan.pdf", "the plan"}));
    QCOMPARE(row("::file plan.pdf \u2013 the plan").name, QStringLiteral("plan.pdf"));
    QCOMPARE(row("::file plan.pdf -- the plan").note, QStringLiteral("the plan"));
    // A bar without blanks around it does not separate, so it stays part of the name.
    QCOMPARE(row("::file plan.pdf|the plan").name, QStringLiteral("plan.pdf|the plan"));
    // With no file name the line vanishes altogether; it does not fall back to a paragraph as most
    // refused directives here do.
    QVERIFY(parsePage(QStringLiteral("::file  | note")).isEmpty());
}

void TestPageFormat::links()
{
    // One address for each reason to refuse: no https, a private or loopback IP, a host name
    // without a dot, and a user name before the host.
    const QStringList refused{"http://example.com/x", "https://10.0.0.1/x", "https://127.0.0.1/x",
                              "https://192.168.0.1/x", "https://intranet/x", "https://me@example.com/x"};
    for (const QString& address : refused) {
        const QList<PageBlock> blocks = parsePage(QStringLiteral("::link Router | ") + address);
        // A refused address is still shown, as plain text in the form "title: address" and not as
        // the raw directive line.
        QCOMPARE(paragraphText(blocks.first()), QStringLiteral("Router: ") + address);
    }
    // Without a title the address stands alone, with no leading colon. Without an address, as in
    // the next check, the line stays as written.
    QCOMPARE(paragraphText(parsePage(QStringLiteral("::link  | http://example.com/")).first()),
             QStringLiteral("http://example.com/"));
    QCOMPARE(paragraphText(parsePage(QStringLiteral("::link Title |")).first()), QStringLiteral("::link Title |"));
    const PageBlock::Link link = first<PageBlock::Link>(QStringLiteral("::link  | https://example.com/"));
    QCOMPARE(link.title, QString());
}

void TestPageFormat::stickies()
{
    const PageBlock::Sticky amber = first<PageBlock::Sticky>(QStringLiteral("::sticky Amber | Bring your passport"));
    QCOMPARE(amber.tone, StickyTone::amber);
    QCOMPARE(amber.text, QStringLiteral("Bring your passport"));
    // The first field counts as a tone only if it names one. "Bring" does not, so the bar and all
    // the words belong to the text and the tone falls back to white.
    const PageBlock::Sticky white = first<PageBlock::Sticky>(QStringLiteral("::sticky Bring | your passport"));
    QCOMPARE(white.tone, StickyTone::white);
    QCOMPARE(white.text, QStringLiteral("Bring | your passport"));
    QCOMPARE(paragraphText(parsePage(QStringLiteral("::sticky")).first()), QStringLiteral("::sticky"));
    QCOMPARE(first<PageBlock::Sticky>(QStringLiteral("::sticky mint |")).text, QString());
}

void TestPageFormat::charts()
{
    // A missing title becomes "Chart". "Q2 | x" has no number and "bad" has no bar; both points
    // are dropped without refusing the chart.
    const PageBlock::Chart chart = first<PageBlock::Chart>(lines({"::chart bar", "Q1 | 1.2k", "Q2 | x", "bad", "::end"}));
    QCOMPARE(chart.title, QStringLiteral("Chart"));
    // The suffix is not multiplied in: "1.2k" is stored as 1.2, with the written text kept beside
    // it.
    QCOMPARE(chart.points, (QList<ChartPoint>{{"Q1", 1.2, "1.2k"}}));
    const PageBlock::Chart line = first<PageBlock::Chart>(lines({"::chart line Weight over time", "Mon | 72", "::end"}));
    QCOMPARE(line.kind, ChartKind::line);
    QCOMPARE(line.title, QStringLiteral("Weight over time"));
    // Without ::end the chart and the rest of the page are one refused paragraph.
    QCOMPARE(kinds(parsePage(lines({"::chart bar", "Q1 | 1", "# Later"}))), QStringList{"paragraph"});
}

void TestPageFormat::sparks()
{
    // The unit is split off the number it follows, so "71.8 kg" gives the value 71.8 and the unit
    // "kg". The third field is the goal.
    const PageBlock::Spark spark = first<PageBlock::Spark>(QStringLiteral("::spark Weight | 72.5, 72.1, 71.8 kg | 70"));
    QCOMPARE(spark.values, (QList<double>{72.5, 72.1, 71.8}));
    QCOMPARE(spark.goal, std::optional<double>(70));
    QCOMPARE(spark.unit, QStringLiteral("kg"));
    QCOMPARE(first<PageBlock::Spark>(QStringLiteral("::spark Speed | 5 km/h, 6 km/h")).unit,
             QStringLiteral("km/h"));
    // When the values carry no unit, the one behind the goal is used.
    QCOMPARE(first<PageBlock::Spark>(QStringLiteral("::spark Heat | 21, 22 | 21\u00b0C")).unit,
             QStringLiteral("\u00b0C"));
    QCOMPARE(first<PageBlock::Spark>(QStringLiteral("::spark Count | 30")).unit, QString());
    // Not every text behind a number is taken for a unit; this one leaves it empty.
    QCOMPARE(first<PageBlock::Spark>(QStringLiteral("::spark Count | 30 widgets!")).unit, QString());
}

void TestPageFormat::quizzes()
{
    // These three pages each break one rule: exactly one right option, at least two options in
    // all, and a closing line.
    QCOMPARE(kinds(parsePage(lines({"::quiz Q", "- *a", "- *b", "::end"}))), QStringList{"paragraph"});
    QCOMPARE(kinds(parsePage(lines({"::quiz Q", "- *a", "::end"}))), QStringList{"paragraph"});
    QCOMPARE(kinds(parsePage(lines({"::quiz Q", "- *a", "- b"}))), QStringList{"paragraph"});
    const PageBlock::Quiz quiz = first<PageBlock::Quiz>(lines({"::quiz Capital?", "- * Lisbon", "- Porto", "? It is Lisbon.", "::end"}));
    // Only the star is removed as the mark of the right option; the blank behind it stays in the
    // text.
    QCOMPARE(quiz.options.first().text, QStringLiteral(" Lisbon"));
    QCOMPARE(quiz.explanation, std::optional<QString>(QStringLiteral("It is Lisbon.")));
    // One right and eight wrong options make nine, of which the first eight are kept.
    QString nine = QStringLiteral("::quiz Q\n- *right\n");
    for (int i = 0; i < 8; ++i)
        nine += QStringLiteral("- wrong %1\n").arg(i);
    QCOMPARE(first<PageBlock::Quiz>(nine + QStringLiteral("::end")).options.size(), 8);
    // The directive word needs no blank after it, so "::quizzes!" opens a quiz whose question is
    // what follows "::quiz".
    QCOMPARE(first<PageBlock::Quiz>(QStringLiteral("::quizzes!\n- *a\n- b\n::end")).question,
             QStringLiteral("zes!"));
}

void TestPageFormat::forms()
{
    // A slash parts the choices of a field. An empty list after the bar leaves a field without
    // choices, and a field without a name is dropped. The missing title becomes "Details".
    const PageBlock::Form form = first<PageBlock::Form>(lines({"::form", "- Cabin | Economy / Business", "- Seat |", "- | x", "::end"}));
    QCOMPARE(form.title, QStringLiteral("Details"));
    QCOMPARE(form.fields, (QList<FormField>{{"Cabin", {"Economy", "Business"}}, {"Seat", {}}}));
}

void TestPageFormat::bodies()
{
    // An unclosed to-do list swallows the rest of the page.
    QCOMPARE(kinds(parsePage(lines({"# Top", "::todo", "- [ ] a", "# Later", "More"}))),
             (QStringList{"title", "paragraph"}));
    // A refused body is consumed all the same.
    QCOMPARE(kinds(parsePage(lines({"::choose Q", "no options", "::end", "After"}))),
             (QStringList{"paragraph", "paragraph"}));
    // Ticks are the user's: "- [x] " items start unticked.
    const PageBlock::Todo todo = first<PageBlock::Todo>(lines({"::todo Pack", "- [x] Passport", "- [ ] Socks", "::end"}));
    // The items are plain strings, so there is no place where a tick from the page could be kept.
    QCOMPARE(todo.items, (QStringList{"Passport", "Socks"}));
    const PageBlock::Receipt receipt = first<PageBlock::Receipt>(lines({"::receipt", "- Milk | $2.50", "= Total | $9", "= total | $10", "- Soap | lots",
                                           "::end"}));
    QCOMPARE(receipt.title, QStringLiteral("Receipt"));
    // The word before the total is matched in any case, and the last of several totals wins: "$10"
    // replaces "$9".
    QCOMPARE(receipt.providedTotal, std::optional<QString>(QStringLiteral("$10")));
    // An item whose amount cannot be read stays in the list without a value; only the number is
    // missing.
    QCOMPARE(receipt.items.at(1).value, std::nullopt);
    const PageBlock::Gallery gallery = first<PageBlock::Gallery>(lines({"::gallery Pick", "- Sea | sea.png", "- | nothing.png", "- Only caption",
                                           "::end"}));
    // A gallery item needs both a caption and a picture; the other two lines lack one of them and
    // are dropped.
    QCOMPARE(gallery.items, (QList<GalleryItem>{{"Sea", "sea.png"}}));
}

void TestPageFormat::datesAndEvents()
{
    const PageBlock::Countdown countdown = first<PageBlock::Countdown>(QStringLiteral("::countdown Launch | 2026-11-04"));
    // A date without a time means the start of that day in local time, so the expected value is
    // built the same way instead of as UTC.
    QCOMPARE(countdown.date, QDate(2026, 11, 4).startOfDay());
    PageBlock::Event event = first<PageBlock::Event>(QStringLiteral("::event Talk | 2026-11-04T14:00:00Z | 2026-11-04T13:00:00Z"));
    // An end at 13:00 lies before the start at 14:00. Only the end is discarded; the event itself
    // remains.
    QCOMPARE(event.end, std::nullopt);
    QCOMPARE(event.location, std::nullopt);
    event = first<PageBlock::Event>(QStringLiteral("::event Talk | 2026-11-04T14:00:00Z | 2026-11-04T15:00:00Z | Room 4"));
    QVERIFY(event.end.has_value());
    QCOMPARE(event.location, std::optional<QString>(QStringLiteral("Room 4")));
}

void TestPageFormat::numberedLines()
{
    const PageBlock::Numbered numbered = first<PageBlock::Numbered>(QStringLiteral("12) Step"));
    // The number is the one written on the line, not a position counted by the parser.
    QCOMPARE(numbered.number, 12);
    QCOMPARE(numbered.text, QStringLiteral("Step"));
    // A number followed by nothing but blanks has no text to show and is left as a paragraph.
    QCOMPARE(kinds(parsePage(QStringLiteral("3.   "))), QStringList{"paragraph"});
}

void TestPageFormat::drafts()
{
    const PageBlock::Draft draft = first<PageBlock::Draft>(lines({"::draft To: ada@example.com | Subject: Plans", "", "Hi Ada,", "",
                                         "  See you.  ", "", "::end"}));
    QCOMPARE(draft.to, QStringLiteral("ada@example.com"));
    QCOMPARE(draft.subject, QStringLiteral("Plans"));
    // Blank lines at both ends of the body go, as do the blanks ending the last line. The empty
    // line in the middle and the indent of "  See you." stay.
    QCOMPARE(draft.body, QStringLiteral("Hi Ada,\n\n  See you."));
    QCOMPARE(kinds(parsePage(lines({"::draft", "Hi", "# not closed"}))), QStringList{"paragraph"});
}

void TestPageFormat::lineBreaks()
{
    // Every break ends a line: CR LF leaves an empty line between.
    const QString page = QStringLiteral("# A\r\n- b\u0085- c\u2028> d\u2029e") + QChar(0x0b) + u'f' + QChar(0x0c) + u'g';
    const QList<PageBlock> blocks = parsePage(page);
    // Three paragraphs at the end show that vertical tab and form feed end a line too, and that
    // neighbouring paragraphs are not merged.
    QCOMPARE(kinds(blocks), (QStringList{"title", "bullet", "bullet", "answer", "paragraph", "paragraph", "paragraph"}));
    // In a CR LF page the empty lines inside a body must not become options or get the list
    // refused.
    QCOMPARE(first<PageBlock::Choose>(QStringLiteral("::choose Q\r\n- a\r\n::end")).options,
             QStringList{"a"});
}

// NULs and other controls are dropped wherever they stand; the words
// around them and the lines' forms stay.
void TestPageFormat::controlCharacters()
{
    constexpr char16_t raw[] = u"\0\0\0paragraph with \0 NULs\n#\x01 Ti\0tle\n> an\x1b[31mswer\n\0- bullet\tend";
    // The length is given because fromUtf16 would otherwise stop at the first NUL, which here is
    // the first character. The minus one leaves out only the literal's own terminator.
    const QString page = QString::fromUtf16(raw, std::size(raw) - 1);
    const QList<PageBlock> blocks = parsePage(page);
    // The controls must go before the prefixes are matched: the title has one between "#" and its
    // blank, and the bullet a NUL before its dash.
    QCOMPARE(kinds(blocks), (QStringList{"paragraph", "title", "answer", "bullet"}));
    QCOMPARE(paragraphText(blocks.at(0)), QStringLiteral("paragraph with  NULs"));
    QCOMPARE(blocks.at(1).as<PageBlock::Title>()->text, QStringLiteral("Title"));
    // Only the escape character itself is dropped; the printable rest of the sequence stays. The
    // tab in the bullet below is kept as well.
    QCOMPARE(blocks.at(2).as<PageBlock::Answer>()->text, QStringLiteral("an[31mswer"));
    QCOMPARE(blocks.at(3).as<PageBlock::Bullet>()->text, QStringLiteral("bullet\tend"));
}

void TestPageFormat::pageCaps()
{
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many.append(QStringLiteral("Paragraph %1").arg(i));
    const QList<PageBlock> blocks = parsePage(many.join(u'\n'));
    // The block cap keeps the first 240 of 2,000 paragraphs, so the last one is number 239.
    QCOMPARE(blocks.size(), 240);
    QCOMPARE(paragraphText(blocks.last()), QStringLiteral("Paragraph 239"));
    // Lines past the 1,200th are never read.
    QStringList sparse;
    for (int i = 0; i < 1300; ++i)
        sparse.append(i % 10 == 0 ? QStringLiteral("P %1").arg(i) : QString());
    const QList<PageBlock> read = parsePage(sparse.join(u'\n'));
    QCOMPARE(read.size(), 120);
    QCOMPARE(paragraphText(read.last()), QStringLiteral("P 1190"));
    // A single text is cut too: 300 characters become 240.
    QCOMPARE(first<PageBlock::Title>(QStringLiteral("# ") + QString(300, u't')).text.size(), 240);
}

void TestPageFormat::ids()
{
    const QString page = lines({"Same words", "# Title", "Same words"});
    const QList<PageItem> items = pageItems(parsePage(page));
    // The part before the dash is equal for equal blocks, and the number behind it counts the
    // repeats: the first "Same words" ends in -0, the second in -1.
    QVERIFY(items.at(0).id.endsWith(QLatin1String("-0")));
    QVERIFY(items.at(2).id.endsWith(QLatin1String("-1")));
    QCOMPARE(items.at(0).id.section(u'-', 0, 0), items.at(2).id.section(u'-', 0, 0));
    // Parsing the same page again must give the same ids, so nothing random or tied to the time
    // may enter them.
    QCOMPARE(pageItems(parsePage(page)), items);
    // Another block changing keeps the others' ids.
    const QList<PageItem> edited = pageItems(parsePage(lines({"Same words", "# Another title", "Same words"})));
    QCOMPARE(edited.at(0).id, items.at(0).id);
    QCOMPARE(edited.at(2).id, items.at(2).id);
    QVERIFY(edited.at(1).id != items.at(1).id);
}

void TestPageFormat::rows()
{
    const PageBlock sticky{PageBlock::Sticky{"s", StickyTone::mint}};
    const PageBlock paragraph{PageBlock::Paragraph{"p"}};
    const PageBlock bullet{PageBlock::Bullet{"b"}};
    const PageBlock task{PageBlock::Task{"t", false}};
    const PageBlock numbered{PageBlock::Numbered{1, "n"}};
    // The time is arbitrary, as only the kind of the block matters for the rows compared here.
    const PageBlock countdown{PageBlock::Countdown{"c", QDateTime::currentDateTime()}};
    const auto items = [](QList<PageBlock> blocks) {
        QList<PageItem> out;
        for (qsizetype i = 0; i < blocks.size(); ++i)
            out.append(itemOf(blocks.at(i), int(i)));
        return out;
    };
    // Only neighbours are grouped: the paragraph separates the last sticky from the first two, and
    // a lone sticky still gets a stickies row.
    QCOMPARE(rowShape(pageRows(items({sticky, sticky, paragraph, sticky}), false)),
             (QStringList{"stickies2", "one1", "stickies1"}));
    // With false, bullets and tasks go into lines rows of at most two, so five items give 2, 2 and
    // 1.
    QCOMPARE(rowShape(pageRows(items({bullet, bullet, task, task, bullet}), false)),
             (QStringList{"lines2", "lines2", "lines1"}));
    // With true, the bullets form a list and the task stands alone. Numbered lines are never
    // joined below, while the three countdowns share a row.
    QCOMPARE(rowShape(pageRows(items({bullet, bullet, task}), true)), (QStringList{"list2", "one1"}));
    QCOMPARE(rowShape(pageRows(items({numbered, numbered, countdown, countdown, countdown}), true)),
             (QStringList{"one1", "one1", "countdowns3"}));
    const QList<PageRow> grouped = pageRows(items({bullet, bullet}), false);
    // A group takes its id from its first item, so it stays the same while that item does.
    QCOMPARE(grouped.first().id(), QStringLiteral("group-i0-0"));
}

// Supplies a main() with a QCoreApplication, enough for tests that open no window. The include
// after it is needed because a Q_OBJECT class in a .cpp file gets its meta-object code from the
// generated .moc.
QTEST_GUILESS_MAIN(TestPageFormat)
#include "tst_pageformat.moc"
