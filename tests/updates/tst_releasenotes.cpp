// Release notes from markup (cmark-made) and plain text, the line cleaner,
// and notes in other character sets (iconv-made).

#include "updates/NotesDecoding.h"
#include "updates/ReleaseNotes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;
using Section = ReleaseNotes::Section;

Q_DECLARE_METATYPE(ReleaseNotes)

namespace {

QByteArray through(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

ReleaseNotes notes(std::optional<QString> summary, QList<Section> sections)
{
    ReleaseNotes made;
    made.summary = std::move(summary);
    made.sections = std::move(sections);
    return made;
}

} // namespace

class TestReleaseNotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markup_data();
    void markup();
    void hostile_data();
    void hostile();
    void plainText_data();
    void plainText();
    void limits();
    void aTagCutAtTheLimitGoes_data();
    void aTagCutAtTheLimitGoes();
    void fromMarkdownByCmark();
    void otherCharacterSets();
    void undecodableBytes_data();
    void undecodableBytes();
};

void TestReleaseNotes::markup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<ReleaseNotes>("expected");
    QTest::newRow("h1, p, h2, list") << "<h1>Vimsel 1.6</h1><p>Calmer.</p><h2>New</h2><ul><li>A</li><li>B</li></ul>"
                                     << notes(QStringLiteral("Calmer."), {{"New", {"A", "B"}}});
    QTest::newRow("two paragraphs") << "<p>One</p><p>Two</p>" << notes(QStringLiteral("One"), {});
    QTest::newRow("item then paragraph") << "<ul><li>A</li></ul><p>Two</p>" << notes(std::nullopt, {{"", {"A", "Two"}}});
    QTest::newRow("a section without items") << "<h2>Empty</h2><h2>Full</h2><li>x</li>"
                                             << notes(std::nullopt, {{"Full", {"x"}}});
    QTest::newRow("comments, scripts, styles") << "<!-- <li>no</li> --><script>x()</script><style>p{}</style><li>yes</li>"
                                               << notes(std::nullopt, {{"", {"yes"}}});
    QTest::newRow("a paragraph in an item") << "<li><p>inside</p> item</li>" << notes(std::nullopt, {{"", {"inside item"}}});
    QTest::newRow("escaped tags stay text") << "<li>&lt;b&gt; and&nbsp;&nbsp;more</li>"
                                            << notes(std::nullopt, {{"", {"<b> and more"}}});
    QTest::newRow("empty") << "" << notes(std::nullopt, {});
    // End tags left out, as HTML allows, and elements HTML closes by itself.
    QTest::newRow("items left open") << "<ul><li>A<li>B</ul>" << notes(std::nullopt, {{"", {"A", "B"}}});
    QTest::newRow("tags in capitals") << "<UL><LI>A<LI>B</UL>" << notes(std::nullopt, {{"", {"A", "B"}}});
    QTest::newRow("paragraphs left open") << "<p>One<p>Two" << notes(QStringLiteral("One"), {});
    QTest::newRow("a list ends an open paragraph") << "<p>Intro<ul><li>A</ul>"
                                                   << notes(QStringLiteral("Intro"), {{"", {"A"}}});
    QTest::newRow("a heading ends an open paragraph") << "<p>Intro<h2>New</h2><ul><li>A<li>B</ul>"
                                                      << notes(QStringLiteral("Intro"), {{"New", {"A", "B"}}});
    QTest::newRow("its holder's end ends a paragraph") << "<div><p>Intro</div><li>A"
                                                       << notes(QStringLiteral("Intro"), {{"", {"A"}}});
    QTest::newRow("a heading ends an open heading") << "<h2>Old<h2>New</h2><li>A"
                                                    << notes(std::nullopt, {{"New", {"A"}}});
    QTest::newRow("a list inside an item") << "<ul><li>A<ul><li>B<li>C</ul><li>D</ul>"
                                           << notes(std::nullopt, {{"", {"A B C", "D"}}});
    QTest::newRow("a lone less-than sign") << "<li>1 < 2</li>" << notes(std::nullopt, {{"", {"1 < 2"}}});
    // Hidden parts hide what they hold over any number of lines.
    QTest::newRow("a comment over lines") << "<!--\n<li>no</li>\n--><li>yes</li>"
                                          << notes(std::nullopt, {{"", {"yes"}}});
    QTest::newRow("a script over lines") << "<script>\nw('<li>no</li>')\n</script ><li>yes</li>"
                                         << notes(std::nullopt, {{"", {"yes"}}});
    QTest::newRow("a comment left open") << "<li>yes</li><!-- <li>no</li>" << notes(std::nullopt, {{"", {"yes"}}});
}

// Crafted notes as large as the reader takes: each is read whole, in time
// linear in its size (the benchmark holds the figures).
void TestReleaseNotes::hostile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ReleaseNotes>("expected");
    const auto times = [](const char* piece, int count) { return QString::fromUtf8(piece).repeated(count); };
    QTest::newRow("50,000 items never closed") << times("<li>", 50000) << notes(std::nullopt, {});
    QTest::newRow("40,000 items of a word") << times("<li>a", 40000)
                                            << notes(std::nullopt, {{"", QStringList(10, QStringLiteral("a"))}});
    QTest::newRow("40,000 open paragraphs, then one") << times("<p>", 40000) + "<p>Last"
                                                      << notes(QStringLiteral("Last"), {});
    QTest::newRow("40,000 open headings") << times("<h2>", 40000) + "<h2>New</h2><li>A"
                                          << notes(std::nullopt, {{"New", {"A"}}});
    QTest::newRow("40,000 comments in one") << times("<!--", 40000) + "--><li>A</li>"
                                            << notes(std::nullopt, {{"", {"A"}}});
    QTest::newRow("24,000 scripts never closed") << times("<script>", 24000) + "<li>A</li>"
                                                 << notes(std::nullopt, {{"", {"A"}}});
    QTest::newRow("20,000 lists inside lists") << "<li>" + times("<ul><li>", 20000) + "A"
                                               << notes(std::nullopt, {{"", {"A"}}});
    QTest::newRow("199,990 less-than signs") << "<li>A</li>" + times("<", 199990)
                                             << notes(std::nullopt, {{"", {"A"}}});
    QTest::newRow("tags that never end") << "<li>A</li>" + times("<b ", 60000) << notes(std::nullopt, {{"", {"A"}}});
}

void TestReleaseNotes::hostile()
{
    QFETCH(QString, text);
    QFETCH(ReleaseNotes, expected);
    QVERIFY(text.size() <= ReleaseNotes::maxReadCharacters);
    QCOMPARE(ReleaseNotes::read(text), expected);
}

void TestReleaseNotes::markup()
{
    QFETCH(QString, html);
    QFETCH(ReleaseNotes, expected);
    QCOMPARE(ReleaseNotes::fromHTML(html), expected);
}

void TestReleaseNotes::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ReleaseNotes>("expected");
    QTest::newRow("headings, bullets, bold") << "# Vimsel\nA calmer release.\n## Fixes\n- One fix\n**Two** fixed\n"
                                             << notes(QStringLiteral("A calmer release."), {{"Fixes", {"One fix", "Two fixed"}}});
    QTest::newRow("a short line with a colon") << "New:\n1. first\n2) second"
                                               << notes(std::nullopt, {{"New", {"first", "second"}}});
    QTest::newRow("a long line with a colon")
        << "This line is far longer than forty characters:" << notes(QStringLiteral("This line is far longer than forty characters:"), {});
    QTest::newRow("star bullet, not bold") << "* starred\n**bold** line"
                                           << notes(std::nullopt, {{"", {"starred", "bold line"}}});
}

void TestReleaseNotes::plainText()
{
    QFETCH(QString, text);
    QFETCH(ReleaseNotes, expected);
    QCOMPARE(ReleaseNotes::fromPlainText(text), expected);
}

void TestReleaseNotes::limits()
{
    QString items;
    for (int i = 0; i < 11; ++i)
        items += QStringLiteral("<li>%1</li>").arg(i);
    QCOMPARE(ReleaseNotes::fromHTML(items).sections.first().items.size(), 10);
    QString sections;
    for (int i = 0; i < 7; ++i)
        sections += QStringLiteral("<h2>S%1</h2><li>x</li>").arg(i);
    QCOMPARE(ReleaseNotes::fromHTML(sections).sections.size(), 6);
    QCOMPARE(ReleaseNotes::fromHTML(QStringLiteral("<h2>%1</h2><li>x</li>").arg(QString(50, QLatin1Char('t'))))
                 .sections.first().title.size(), 40);
    // 300 characters: cut at the last space within 240, trailing punctuation off.
    QString word = QStringLiteral("word, ");
    const QString longItem = word.repeated(50);
    const QString cut = noteText(longItem);
    QVERIFY(cut.endsWith(QStringLiteral("word\u2026")));
    QVERIFY(cut.size() <= 241);
}

// The reading limit may fall inside a tag: the part of it that is left is
// no text, and does not make plain text markup.
void TestReleaseNotes::aTagCutAtTheLimitGoes_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<ReleaseNotes>("expected");
    QTest::newRow("inside a paragraph's tag") << "<li>A</li><li>B" << "<p class=\"x\">C</p>"
                                              << notes(std::nullopt, {{"", {"A", "B"}}});
    QTest::newRow("inside an end tag") << "<li>A</li><li>B" << "</li><li>C</li>"
                                       << notes(std::nullopt, {{"", {"A", "B"}}});
    QTest::newRow("plain text before a tag") << "- one\n- two" << "<p>three</p>"
                                             << notes(std::nullopt, {{"", {"one", "two"}}});
    QTest::newRow("a less-than sign before a space stays") << "<li>A</li><li>1" << "< 2</li>"
                                                           << notes(std::nullopt, {{"", {"A", "1 <"}}});
}

void TestReleaseNotes::aTagCutAtTheLimitGoes()
{
    QFETCH(QString, head);
    QFETCH(QString, tail);
    QFETCH(ReleaseNotes, expected);
    // The limit falls after the tail's first two characters.
    const QString blanks(ReleaseNotes::maxReadCharacters - head.size() - 2, u' ');
    QCOMPARE(ReleaseNotes::read(head + blanks + tail), expected);
}

void TestReleaseNotes::fromMarkdownByCmark()
{
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark"));
    if (cmark.isEmpty())
        QSKIP("needs cmark (scripts/install-deps)");
    const QByteArray html = through(cmark, {}, "# Vimsel 0.2\n\nA calmer Vimsel.\n\n## New\n\n- Faster starts\n"
                                               "- Notes that *stay* plain\n\n## Fixes\n\n1. One\n2. Two\n");
    QVERIFY(ReleaseNotes::read(QString::fromUtf8(html)).sections.size() == 2);
    QCOMPARE(ReleaseNotes::read(QString::fromUtf8(html)),
             notes(QStringLiteral("A calmer Vimsel."),
                   {{"New", {"Faster starts", "Notes that stay plain"}}, {"Fixes", {"One", "Two"}}}));
}

void TestReleaseNotes::otherCharacterSets()
{
    const QString text = QStringLiteral("- Caf\u00e9 \u00fcber alles");
    const QByteArray latin1 = through(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "ISO-8859-1"}, text.toUtf8());
    QCOMPARE(decodeNotes(latin1, QStringLiteral("ISO-8859-1")), text);
    const QString japanese = QStringLiteral("- \u65e5\u672c\u8a9e\u306e\u30ce\u30fc\u30c8");
    const QByteArray sjis = through(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "SHIFT_JIS"}, japanese.toUtf8());
    QCOMPARE(decodeNotes(sjis, QStringLiteral("Shift_JIS")), japanese);
    // No name: UTF-8; bytes that don't decode become replacement characters.
    QCOMPARE(decodeNotes(text.toUtf8(), std::nullopt), text);
    QVERIFY(decodeNotes(latin1, std::nullopt).contains(QChar(0xFFFD)));
    // A name iconv doesn't know, or one that is no character set's name,
    // falls back to UTF-8.
    QCOMPARE(decodeNotes(text.toUtf8(), QStringLiteral("no-such-set")), text);
    QVERIFY(decodeNotes(latin1, QStringLiteral("ISO-8859-1//IGNORE")).contains(QChar(0xFFFD)));
    QCOMPARE(decodeNotes(QByteArray(2'000'000, 'a'), std::nullopt).size(), 1'000'000);
}

// What doesn't decode costs one replacement character each, the rest reads
// as it is: a stray byte, and a character cut at the 1,000,000-byte limit.
void TestReleaseNotes::undecodableBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<std::optional<QString>>("encoding");
    QTest::addColumn<QString>("text");
    const QByteArray newFeatures = through(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "SHIFT_JIS"},
                                           QStringLiteral("\u65b0\u6a5f\u80fd").toUtf8());
    QCOMPARE(newFeatures, QByteArray("\x90\x56\x8B\x40\x94\x5C"));
    QTest::newRow("Shift_JIS with a stray byte") << newFeatures + "\xA0 ok" << std::optional<QString>("Shift_JIS")
                                                 << QStringLiteral("\u65b0\u6a5f\u80fd\uFFFD ok");
    QTest::newRow("UTF-8 by name with a stray byte") << QByteArray("caf\xC3\xA9 \xFF ok")
                                                     << std::optional<QString>("utf-8")
                                                     << QStringLiteral("caf\u00e9 \uFFFD ok");
    // 1,000,001 bytes: the last character loses its end.
    const QString japanese = QStringLiteral("\u65b0\u6a5f\u80fd") + QString(999'990, QLatin1Char('a'));
    const QByteArray utf8 = japanese.toUtf8() + "\xE6\x96\xB0";
    QTest::newRow("UTF-8 cut at the limit") << utf8 << std::optional<QString>() << japanese + QChar(0xFFFD);
    QTest::newRow("UTF-8 by name cut at the limit") << utf8 << std::optional<QString>("UTF-8")
                                                    << japanese + QChar(0xFFFD);
    const QByteArray sjis = newFeatures + QByteArray(999'993, 'a') + newFeatures.left(2);
    // UTF-8 cut after two bytes of three: one replacement, named or not.
    const QString shorter = QStringLiteral("\u65b0\u6a5f\u80fd") + QString(999'989, QLatin1Char('a'));
    QTest::newRow("UTF-8 cut inside a character") << shorter.toUtf8() + "\xE6\x96\xB0" << std::optional<QString>()
                                                  << shorter + QChar(0xFFFD);
    QTest::newRow("UTF-8 by name cut inside a character") << shorter.toUtf8() + "\xE6\x96\xB0"
                                                          << std::optional<QString>("UTF-8") << shorter + QChar(0xFFFD);
    // Sets of wider units go on after one unit, not one byte.
    QTest::newRow("UTF-16 with a lone surrogate") << QByteArray("A\0\0\xD8" "B\0C\0", 8)
                                                  << std::optional<QString>("UTF-16LE") << QStringLiteral("A\uFFFDBC");
    QTest::newRow("UTF-16 by its byte order mark") << QByteArray("\xFF\xFE" "A\0\0\xDC" "B\0C\0", 10)
                                                   << std::optional<QString>("UTF-16") << QStringLiteral("A\uFFFDBC");
    QTest::newRow("UTF-16 cut inside a unit") << QByteArray("A\0B", 3) << std::optional<QString>("UTF-16LE")
                                              << QStringLiteral("A\uFFFD");
    QTest::newRow("UTF-32 above the last character")
        << QByteArray("A\0\0\0" "\0\0\x11\0" "B\0\0\0", 12) << std::optional<QString>("UTF-32LE")
        << QStringLiteral("A\uFFFDB");
    QTest::newRow("Shift_JIS cut at the limit") << sjis << std::optional<QString>("Shift_JIS")
                                                << QStringLiteral("\u65b0\u6a5f\u80fd") + QString(999'993, u'a') +
                                                       QChar(0xFFFD);
}

void TestReleaseNotes::undecodableBytes()
{
    QFETCH(QByteArray, data);
    QFETCH(std::optional<QString>, encoding);
    QFETCH(QString, text);
    QCOMPARE(decodeNotes(data, encoding), text);
}

QTEST_MAIN(TestReleaseNotes)
#include "tst_releasenotes.moc"
