// The readers of agent-written page values and the identifiers of items.
#include "jobpage/PageRow.h"
#include "jobpage/PageValues.h"

#include <QTest>

#include <cmath>
#include <iterator>

using namespace vimsel;

// Exercises PageValues and PageRow by direct calls, with no window or page involved. The
// table-driven tests hand one text at a time to a reader and compare the result with an expected
// value, where an empty optional stands for text the reader must refuse. The other tests call list
// readers, block bodies, ids and file lookup with inputs written in place. Items link several of
// these: the hash of a block's canonical text becomes its item id, and row ids are built from item
// ids. The optional types are declared as metatypes because a test table stores its cells as
// QVariant.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestPageValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: it runs number_data first to fill a table, then number once for
    // each row. A data slot whose name does not match its test plus _data is not used as that
    // test's table.
    void number_data();
    void number();
    void numbers();
    void flags_data();
    void flags();
    void dates_data();
    void dates();
    void safeLink_data();
    void safeLink();
    void cells_data();
    void cells();
    void bodies();
    void listItems();
    void hashVectors_data();
    void hashVectors();
    void itemIds();
    void rowIds();
    void blockCap();
    void inlineText_data();
    void inlineText();
    void fileCandidates();
};

void TestPageValues::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    // Values are streamed in the order the columns were added, and Qt Test checks their types at
    // run time. The text goes through fromUtf8 because one row holds a euro sign, which is more
    // than one byte.
    const auto row = [](const char* name, const char* text, std::optional<double> value) {
        QTest::newRow(name) << QString::fromUtf8(text) << value;
    };
    row("currency and thousands", "$1,234.50", 1234.5);
    // The last kind of separator decides. Here a comma follows the dot, so the dot groups
    // thousands and the comma starts the decimals: 1234.5.
    row("decimal comma after dots", "1.234,50", 1234.5);
    row("decimal comma", "1,5", 1.5);
    // A single comma is ambiguous. Three digits after it make it a thousands mark, giving 1234,
    // while the one digit in "1,5" above makes it a decimal comma.
    row("comma thousands", "1,234", 1234);
    // With more than one comma none can be the decimal mark, so all are dropped and the digits
    // join to 123.
    row("many commas", "1,2,3", 123);
    row("trailing comma", "12,", 12);
    // Empty pieces are dropped before the comma is read.
    row("leading comma", ",5", 5);
    row("accounting negative", "(42)", -42);
    // Parentheses and a minus sign do not cancel out: the result stays -5 and does not become 5.
    row("negative in parentheses", "(-5)", -5);
    row("euro suffix", "1.234,50 \u20ac", 1234.5);
    row("leading plus", "+7", 7);
    row("unit", "72.5 kg", 72.5);
    row("letters", "abc", std::nullopt);
    row("hyphen", "-", std::nullopt);
    // A minus sign between digits refuses the whole text; it is neither computed to 2 nor read as
    // 5 or 53.
    row("subtraction", "5-3", std::nullopt);
    row("two dots", "1.5.2", std::nullopt);
    // Exponents are not read. The letter is dropped like a unit, so 1 and 400 join to 1400.
    row("huge", "1e400", 1400);
    // More digits than a double can hold (its largest value is about 1.8e308) must give no value,
    // so that infinity never reaches the caller.
    row("out of range", "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                        "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                        "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                        "99999999999999999999",
        std::nullopt);
}

void TestPageValues::number()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(PageValues::number(text), expected);
}

void TestPageValues::numbers()
{
    // The limit counts pieces before the unreadable ones are dropped. The first three pieces are
    // 1, x and 2, so x uses up a place and 3 is not reached.
    QCOMPARE(PageValues::numbers(QStringLiteral("1, x, 2, 3"), 3), (QList<double>{1, 2}));
    // Empty pieces vanish without leaving a gap or a zero in the list.
    QCOMPARE(PageValues::numbers(QStringLiteral(",,4,,5"), 24), (QList<double>{4, 5}));
    QCOMPARE(PageValues::numbers(QString(), 24), QList<double>());
}

void TestPageValues::flags_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<std::optional<bool>>("expected");
    QTest::newRow("YES spaced") << QStringLiteral("  YES ") << std::optional<bool>(true);
    QTest::newRow("No") << QStringLiteral("No") << std::optional<bool>(false);
    QTest::newRow("1") << QStringLiteral("1") << std::optional<bool>(true);
    QTest::newRow("false") << QStringLiteral("False") << std::optional<bool>(false);
    // Only the listed spellings count; a lone y is no answer at all, which differs from false.
    QTest::newRow("y") << QStringLiteral("y") << std::optional<bool>();
}

void TestPageValues::flags()
{
    QFETCH(QString, piece);
    QFETCH(std::optional<bool>, expected);
    QCOMPARE(PageValues::flag(piece), expected);
    // Unreadable pieces are left out, so later flags move up: the fifth piece becomes the fourth
    // flag. This check does not use the row's data and simply repeats for each row.
    QCOMPARE(PageValues::flags({"1", "1", "0", "maybe", "1"}), (QList<bool>{true, true, false, true}));
}

void TestPageValues::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime utc(QDate(2026, 11, 4), QTime(14, 0), Qt::UTC);
    // An invalid QDateTime in the expected column means that the reader must return nothing;
    // dates() turns it into that check.
    QTest::newRow("zulu") << QStringLiteral("2026-11-04T14:00:00Z") << utc;
    QTest::newRow("fraction") << QStringLiteral(" 2026-11-04T14:00:00.250Z\n") << utc.addMSecs(250);
    QTest::newRow("offset") << QStringLiteral("2026-11-04T15:00:00+01:00") << utc;
    // A bare day means midnight in the computer's own time zone, because startOfDay uses local
    // time. The expected instant therefore moves with the zone the test runs in.
    QTest::newRow("day") << QStringLiteral("2026-11-04") << QDate(2026, 11, 4).startOfDay();
    // A time of day without a zone names no single instant, so it is refused, although a bare day
    // is accepted.
    QTest::newRow("no zone") << QStringLiteral("2026-11-04T14:00:00") << QDateTime();
    QTest::newRow("no month 13") << QStringLiteral("2026-13-04") << QDateTime();
    QTest::newRow("no 30 February") << QStringLiteral("2026-02-30T10:00:00Z") << QDateTime();
    QTest::newRow("words") << QStringLiteral("soon") << QDateTime();
    QTest::newRow("space for T") << QStringLiteral("2026-11-04 14:00:00Z") << QDateTime();
}

void TestPageValues::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> read = PageValues::date(text);
    // Presence is compared first, so the value is read only when there is one.
    QCOMPARE(read.has_value(), expected.isValid());
    if (read)
        QCOMPARE(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

void TestPageValues::safeLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    // Blanks around the link are trimmed before it is judged; a blank inside the host, as in a
    // later row, refuses it.
    QTest::newRow("public host") << QStringLiteral(" https://example.com/a?b=c ") << true;
    QTest::newRow("capital scheme") << QStringLiteral("HTTPS://Example.com/") << true;
    QTest::newRow("http") << QStringLiteral("http://example.com/") << false;
    QTest::newRow("user") << QStringLiteral("https://me@example.com/") << false;
    QTest::newRow("password") << QStringLiteral("https://me:pw@example.com/") << false;
    QTest::newRow("localhost") << QStringLiteral("https://localhost/") << false;
    QTest::newRow("localhost port") << QStringLiteral("https://localhost:8443/") << false;
    QTest::newRow("loopback") << QStringLiteral("https://127.0.0.1/") << false;
    QTest::newRow("ten") << QStringLiteral("https://10.1.2.3/") << false;
    QTest::newRow("home network") << QStringLiteral("https://192.168.1.1/") << false;
    QTest::newRow(".local") << QStringLiteral("https://printer.local/") << false;
    QTest::newRow(".internal") << QStringLiteral("https://db.corp.internal/") << false;
    QTest::newRow("single label") << QStringLiteral("https://intranet/") << false;
    // Only the listed prefixes are refused.
    QTest::newRow("172.16") << QStringLiteral("https://172.16.0.1/") << true;
    // With a single slash the rest is a path and the host is empty.
    QTest::newRow("no host") << QStringLiteral("https:/x") << false;
    QTest::newRow("space") << QStringLiteral("https://exa mple.com/") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    // This computer and its neighbours in every spelling a browser reads.
    QTest::newRow("unspecified") << QStringLiteral("https://0.0.0.0/") << false;
    QTest::newRow("link-local") << QStringLiteral("https://169.254.169.254/latest/") << false;
    QTest::newRow(".local with its dot") << QStringLiteral("https://printer.local./") << false;
    QTest::newRow("localhost with its dot") << QStringLiteral("https://localhost./") << false;
    QTest::newRow("under localhost") << QStringLiteral("https://app.localhost/") << false;
    // Full-width letters turn into plain ones when a host name is normalised, so the check has to
    // look at the normalised name.
    QTest::newRow("full-width localhost") << QStringLiteral("https://\uff4c\uff4f\uff43\uff41\uff4c\uff48\uff4f\uff53\uff54/")
                                          << false;
    // The ideographic full stop also separates host labels, which makes this the same .local name
    // as above.
    QTest::newRow("ideographic dot") << QStringLiteral("https://printer\u3002local/") << false;
    // An IPv4 address can be written as one number: 2130706433 is 127 * 2^24 + 1, the loopback
    // address.
    QTest::newRow("decimal loopback") << QStringLiteral("https://2130706433/") << false;
    // A leading zero marks octal, and 0177 is 127.
    QTest::newRow("octal loopback") << QStringLiteral("https://0177.0.0.1/") << false;
    QTest::newRow("hex loopback") << QStringLiteral("https://0x7f.1/") << false;
    // In a short address the last part fills the bytes that remain: 257 is 1 * 256 + 1, so the
    // last two bytes are 1 and 1 and the host lies in the home range.
    QTest::newRow("short home network") << QStringLiteral("https://192.168.257/") << false;
    // The name ends in a number but 999 does not fit in a byte, so it is refused and not taken for
    // a domain name.
    QTest::newRow("no address") << QStringLiteral("https://1.2.3.999/") << false;
    QTest::newRow("IPv6 loopback") << QStringLiteral("https://[::1]/") << false;
    QTest::newRow("IPv6 unspecified") << QStringLiteral("https://[::]/") << false;
    QTest::newRow("IPv6 link-local") << QStringLiteral("https://[fe80::1]/") << false;
    QTest::newRow("mapped loopback") << QStringLiteral("https://[::ffff:127.0.0.1]/") << false;
    // The same mapped form in hex: c0a8 is 192 and 168, and 101 is 1 and 1.
    QTest::newRow("mapped home network") << QStringLiteral("https://[::ffff:c0a8:101]/") << false;
    QTest::newRow("compatible loopback") << QStringLiteral("https://[::127.0.0.1]/") << false;
    // The rule that a host needs a dot also refuses a plain IPv6 address outside the local ranges.
    // The mapped address in the next row passes because it is judged by the IPv4 address inside
    // it.
    QTest::newRow("IPv6 has no dot") << QStringLiteral("https://[2606:4700::1111]/") << false;
    QTest::newRow("mapped public address") << QStringLiteral("https://[::ffff:1.1.1.1]/") << true;
    // A leading digit alone does not make a host a number.
    QTest::newRow("digits in a name") << QStringLiteral("https://1password.com/") << true;
    QTest::newRow("IDN") << QStringLiteral("https://xn--80ak6aa92e.com/") << true;
}

void TestPageValues::safeLink()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(PageValues::safeLink(text).has_value(), passes);
}

void TestPageValues::cells_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("splits");
    QTest::addColumn<QStringList>("expected");
    // The number counts cuts, not cells: one cut gives two cells, and the later bar stays in the
    // last cell.
    QTest::newRow("one split") << QStringLiteral("A | B | C") << 1 << QStringList{"A", "B | C"};
    QTest::newRow("empty kept") << QStringLiteral(" | x |") << 4 << QStringList{"", "x", ""};
    // An empty line gives one empty cell and not an empty list.
    QTest::newRow("empty line") << QString() << 2 << QStringList{""};
    QTest::newRow("tabs trimmed") << QStringLiteral("\tA\t|\u00a0B") << 1 << QStringList{"A", "B"};
}

void TestPageValues::cells()
{
    QFETCH(QString, line);
    QFETCH(int, splits);
    QFETCH(QStringList, expected);
    QCOMPARE(PageValues::cells(line, splits), expected);
}

void TestPageValues::bodies()
{
    const QStringList open{"::quiz Q", "- a", "- b"};
    // The first argument is the index of the line after the opener, the second the most lines to
    // keep. No ::end follows, so the body runs to the end of the list and next is its size, 3.
    PageValues::Body body = PageValues::body(1, 10, open);
    QCOMPARE(body.lines, (QStringList{"- a", "- b"}));
    QCOMPARE(body.next, 3);
    QVERIFY(!body.closed);

    // The trailing underscore keeps the name apart from the keyword long.
    const QStringList long_{"::x", "1", "2", "3", "  ::end ", "after"};
    // Two lines are kept, but reading goes on past "3" to the end mark at index 4, so next is 5.
    // If next stopped at the limit, the rest of the body would be read as page text. The blanks
    // around ::end do not matter.
    body = PageValues::body(1, 2, long_);
    QCOMPARE(body.lines, (QStringList{"1", "2"}));
    QCOMPARE(body.next, 5);
    QVERIFY(body.closed);

    // A start beyond the list is allowed: it yields no lines and next is the list's size, so a
    // caller's loop ends.
    body = PageValues::body(9, 2, long_);
    QVERIFY(body.lines.isEmpty());
    QCOMPARE(body.next, long_.size());
    QVERIFY(!body.closed);
}

void TestPageValues::listItems()
{
    // A dash without text after it gives no item, and a star is not a bullet here.
    QCOMPARE(PageValues::bulletItems({"- one", "  -   two  ", "-", "- ", "* star", "text"}), (QStringList{"one", "two"}));
    // A bare box is no item: trimming took the blank after it.
    QCOMPARE(PageValues::todoItems({"- [ ] buy", "- [x]  milk", "- [X] tea", "- [ ] ", "- [y] no"}),
             (QStringList{"buy", " milk", "tea"}));
    // Item texts are cut at 240 characters, option texts at 120.
    QCOMPARE(PageValues::todoItems({"- [ ] " + QString(300, u'a')}).first().size(), 240);
    QCOMPARE(PageValues::optionTexts({"  a  ", QString(130, u'b')}), (QStringList{"a", QString(120, u'b')}));
    // Cuts count user-perceived characters.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // One flag is two code points, or four UTF-16 units, yet counts as one character. A cut at 240
    // units would leave only 60 flags.
    QCOMPARE(PageValues::itemTexts({flag.repeated(241)}).first(), flag.repeated(240));
}

void TestPageValues::hashVectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("hash");
    // Item ids contain this hash, so the expected values are fixed numbers: a changed hash
    // function would change the ids of unchanged blocks.
    QTest::newRow("empty") << QString() << quint64(0xcbf29ce484222325ULL);
    QTest::newRow("a") << QStringLiteral("a") << quint64(0xaf63dc4c8601ec8cULL);
    QTest::newRow("foobar") << QStringLiteral("foobar") << quint64(0x85944171f73967e8ULL);
}

void TestPageValues::hashVectors()
{
    QFETCH(QString, text);
    QFETCH(quint64, hash);
    // The cast gives both sides the same type, which QCOMPARE needs; std::uint64_t and quint64 can
    // be distinct types of equal width.
    QCOMPARE(quint64(PageValues::stableHash(text)), hash);
}

void TestPageValues::itemIds()
{
    const PageBlock para{PageBlock::Paragraph{QStringLiteral("Same words")}};
    const PageBlock other{PageBlock::Heading{QStringLiteral("Same words")}};
    // The table counts how often each hash has been seen and must be shared by all items of one
    // page, as it supplies the number after the dash.
    QHash<std::uint64_t, int> counts;
    const PageItem first = PageValues::item(para, counts);
    const PageItem heading = PageValues::item(other, counts);
    // The heading in between has a hash of its own, so this repeat of the paragraph gets 1 and not
    // 2.
    const PageItem second = PageValues::item(para, counts);
    QVERIFY(first.id.endsWith(QLatin1String("-0")));
    QVERIFY(second.id.endsWith(QLatin1String("-1")));
    QCOMPARE(first.id.section(u'-', 0, 0), second.id.section(u'-', 0, 0));
    // The kind of block is part of the canonical text; equal words in a heading and a paragraph do
    // not share an id.
    QVERIFY(heading.id.section(u'-', 0, 0) != first.id.section(u'-', 0, 0));
    const QString hex = first.id.section(u'-', 0, 0);
    QCOMPARE(hex, QString::number(PageValues::stableHash(para.canonicalText()), 16));
    // The hash is written without padding, as QString::number does, so ids can differ in length.
    QVERIFY(!hex.startsWith(u'0'));
    // A fresh table gives the same ids again.
    QHash<std::uint64_t, int> again;
    QCOMPARE(PageValues::item(para, again).id, first.id);
    // Field boundaries are part of the text: "ab"+"c" is not "a"+"bc".
    const PageBlock::Draft one{QStringLiteral("ab"), QStringLiteral("c"), QString()};
    const PageBlock::Draft two{QStringLiteral("a"), QStringLiteral("bc"), QString()};
    QVERIFY(PageBlock{one}.canonicalText() != PageBlock{two}.canonicalText());
}

void TestPageValues::rowIds()
{
    const PageItem item{QStringLiteral("abc-0"), PageBlock{PageBlock::Bullet{QStringLiteral("x")}}};
    QCOMPARE((PageRow{PageRow::Kind::one, {item}}.id()), QStringLiteral("abc-0"));
    // A row of several items takes the id of its first item, with a prefix that keeps it apart
    // from that item's own row. An empty group keeps the bare prefix.
    QCOMPARE((PageRow{PageRow::Kind::lines, {item, item}}.id()), QStringLiteral("group-abc-0"));
    QCOMPARE((PageRow{PageRow::Kind::stickies, {}}.id()), QStringLiteral("group-"));
}

void TestPageValues::blockCap()
{
    QList<PageBlock> blocks;
    for (int i = 0; i < 300; ++i)
        PageValues::append(PageBlock{PageBlock::Paragraph{QString::number(i)}}, blocks);
    // Blocks after the 240th are dropped and the earlier ones stay, so the last text is 239,
    // counted from 0.
    QCOMPARE(blocks.size(), 240);
    QCOMPARE(blocks.last().as<PageBlock::Paragraph>()->text, QStringLiteral("239"));
}

void TestPageValues::inlineText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("styled");
    QTest::newRow("plain escaped") << QStringLiteral("a < b & \"c\" <img src=x>")
                                   << QStringLiteral("a &lt; b &amp; &quot;c&quot; &lt;img src=x&gt;");
    QTest::newRow("emphasis") << QStringLiteral("**bold** and *it* and _it_ and ~~gone~~")
                              << QStringLiteral("<b>bold</b> and <i>it</i> and <i>it</i> and <s>gone</s>");
    // Code is taken literally, so the stars inside stay, but its angle brackets are still escaped.
    QTest::newRow("code literal") << QStringLiteral("`**x** <b>`") << QStringLiteral("**x** &lt;b&gt;");
    QTest::newRow("safe link") << QStringLiteral("see [the *docs*](https://example.com/a?x=1&y=2)")
                               << QStringLiteral("see <a href=\"https://example.com/a?x=1&amp;y=2\">the <i>docs</i></a>");
    // A link that safeLink refuses loses its target and keeps its label as plain words.
    QTest::newRow("private link plain") << QStringLiteral("[router](https://192.168.1.1/)")
                                        << QStringLiteral("router");
    QTest::newRow("script link plain") << QStringLiteral("[x](javascript:alert(1))") << QStringLiteral("x");
    QTest::newRow("autolink") << QStringLiteral("<https://example.com>")
                              << QStringLiteral("<a href=\"https://example.com\">https://example.com</a>");
    QTest::newRow("quote in link") << QStringLiteral("[q](https://example.com/\"onmouseover=x)")
                                   << QStringLiteral("q");
    // Marks without a partner stay as typed, so no tag is opened that nothing closes.
    QTest::newRow("unclosed") << QStringLiteral("**open [x](") << QStringLiteral("**open [x](");
    QTest::newRow("intraword underscore") << QStringLiteral("snake_case_name") << QStringLiteral("snake_case_name");
    QTest::newRow("escape") << QStringLiteral("\\*not\\*") << QStringLiteral("*not*");
    // A NUL would end the styled text there; controls go, words stay.
    constexpr char16_t nuls[] = u"\0\0\0paragraph with \0 NULs";
    // The length is passed because fromUtf16 would otherwise stop at the first NUL; minus one
    // leaves out the literal's own terminator. Removing the inner NUL leaves the blanks on both
    // sides of it, hence two in the result.
    QTest::newRow("NULs") << QString::fromUtf16(nuls, std::size(nuls) - 1)
                          << QStringLiteral("paragraph with  NULs");
    // The escape character inside the bold word is removed without splitting the word. The tab and
    // U+0085 are kept, while U+009B goes.
    QTest::newRow("other controls") << QStringLiteral("\x01**b\x1bold**\x7f\u0085\u009b end\ttab")
                                    << QStringLiteral("<b>bold</b>\u0085 end\ttab");
}

void TestPageValues::inlineText()
{
    QFETCH(QString, text);
    QFETCH(QString, styled);
    QCOMPARE(PageValues::inlineText(text), styled);
}

void TestPageValues::fileCandidates()
{
    QStringList asked;
    // Records each name it is asked for, so the test can check the order of the attempts as well
    // as the result.
    const auto finder = [&asked](const QString& name) -> std::optional<QUrl> {
        asked.append(name);
        if (name == u"report.pdf")
            return QUrl::fromLocalFile(QStringLiteral("/jobs/x/output/report.pdf"));
        return std::nullopt;
    };
    const PageFileRow row{QStringLiteral("report.pdf (draft) | the report"), QStringLiteral("report.pdf (draft)"),
                          QStringLiteral("the report")};
    QCOMPARE(PageValues::fileURL(row, finder), QUrl::fromLocalFile(QStringLiteral("/jobs/x/output/report.pdf")));
    // The whole line is tried first, then the name cell, then the name without its note in
    // parentheses. A file whose real name contains a bar or parentheses is thus found before the
    // shortened name is tried.
    QCOMPARE(asked, (QStringList{row.raw, row.name, "report.pdf"}));
    asked.clear();
    QVERIFY(!PageValues::fileURL(PageFileRow{QString(), QString(), QString()}, finder));
    // Empty names are skipped before the finder is called; an empty name could otherwise resolve
    // to the folder itself.
    QVERIFY(asked.isEmpty());
}

// No test here needs a screen, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPageValues)
#include "tst_pagevalues.moc"
