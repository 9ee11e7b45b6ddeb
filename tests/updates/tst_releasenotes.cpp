// Release notes from markup (cmark-made) and plain text, the line cleaner,
// character references, and notes in other character sets (iconv-made).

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
    void plainText_data();
    void plainText();
    void limits();
    void references_data();
    void references();
    void fromMarkdownByCmark();
    void otherCharacterSets();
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

void TestReleaseNotes::references_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("hexadecimal emoji") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("a surrogate stays") << "&#xD800;" << "&#xD800;";
    QTest::newRow("above the last character") << "&#1114112;" << "&#1114112;";
    QTest::newRow("NUL stays as written") << "a&#0;b" << "a&#0;b";
    QTest::newRow("unknown name") << "&bogus;" << "&bogus;";
    QTest::newRow("upper-case name") << "&AMP;&Mdash;" << "&\u2014";
    QTest::newRow("no ampersand") << "plain" << "plain";
}

void TestReleaseNotes::references()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(decodeEntities(text), decoded);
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
    // A name iconv doesn't know falls back to UTF-8.
    QCOMPARE(decodeNotes(text.toUtf8(), QStringLiteral("no-such-set")), text);
    QCOMPARE(decodeNotes(QByteArray(2'000'000, 'a'), std::nullopt).size(), 1'000'000);
}

QTEST_MAIN(TestReleaseNotes)
#include "tst_releasenotes.moc"
