// The inline Markdown reader: CommonMark's pairing of delimiter runs and
// brackets, links through the caller's filter, hostile runs read as text,
// and long texts read off the main thread with the newest text winning.

#include "kit/InlineMarkdown.h"
#include "kit/InlineMarkdownReader.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Run = InlineMarkdown::Run;

Q_DECLARE_METATYPE(QList<InlineMarkdown::Run>)

namespace {

// A run by its styles: "s" strong, "e" emphasis, "x" struck, "c" code.
Run run(const QString& text, const char* styles = "", const QString& link = {})
{
    const QByteArray s(styles);
    return {text, s.contains('s'), s.contains('e'), s.contains('x'), s.contains('c'), link};
}

// Every https address, as written.
std::optional<QUrl> https(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https")
        return std::nullopt;
    return url;
}

QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

} // namespace

class TestInlineMarkdown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runs_data();
    void runs();
    void hostileRunsStayText_data();
    void hostileRunsStayText();
    void longTextIsReadOnAWorker();
};

void TestInlineMarkdown::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Run>>("runs");
    const QString x = QStringLiteral("https://x.org");

    QTest::newRow("plain") << "Ship it." << QList{run("Ship it.")};
    QTest::newRow("empty") << "" << QList<Run>{};
    QTest::newRow("each style") << "**a** *b* _c_ ~~d~~"
                                << QList{run("a", "s"), run(" "), run("b", "e"), run(" "), run("c", "e"), run(" "),
                                         run("d", "x")};
    QTest::newRow("strong inside emphasis") << "***both*** *a **b** c*"
                                            << QList{run("both", "se"), run(" "), run("a ", "e"), run("b", "se"),
                                                     run(" c", "e")};
    QTest::newRow("longer opener") << "**a*" << QList{run("*"), run("a", "e")};
    QTest::newRow("longer closer") << "*a**" << QList{run("a", "e"), run("*")};
    QTest::newRow("rule of three") << "*a**b*" << QList{run("a**b", "e")};
    QTest::newRow("spaced stars") << "2 * 3 * 4" << QList{run("2 * 3 * 4")};
    QTest::newRow("star inside a word") << "foo*bar*" << QList{run("foo"), run("bar", "e")};
    QTest::newRow("underscores inside words") << "snake_case_name and _under_score_"
                                              << QList{run("snake_case_name and "), run("under_score", "e")};
    QTest::newRow("one or three tildes") << "~a~ ~~~b~~~" << QList{run("~a~ ~~~b~~~")};
    QTest::newRow("unpaired") << "Ship **it" << QList{run("Ship **it")};
    QTest::newRow("line breaks stay") << "a\n**b**\r\nc" << QList{run("a\n"), run("b", "s"), run("\r\nc")};
    QTest::newRow("block marks stay") << "# Title\n- item" << QList{run("# Title\n- item")};

    QTest::newRow("code") << "run `make`" << QList{run("run "), run("make", "c")};
    QTest::newRow("code of two backticks") << "`` a`b ``" << QList{run("a`b", "c")};
    QTest::newRow("code keeps marks") << "`**x** <b> [a](https://x.org)`"
                                      << QList{run("**x** <b> [a](https://x.org)", "c")};
    QTest::newRow("code without its pair") << "``two` one `" << QList{run("``two"), run("one", "c")};
    QTest::newRow("code in emphasis") << "*a `*` b*" << QList{run("a ", "e"), run("*", "ce"), run(" b", "e")};
    QTest::newRow("escapes") << "\\*not\\* \\a \\`x\\`" << QList{run("*not* \\a `x`")};

    QTest::newRow("link") << "see [the *docs*](https://x.org/a?b=1&c=2)"
                          << QList{run("see "), run("the ", "", x + "/a?b=1&c=2"), run("docs", "e", x + "/a?b=1&c=2")};
    QTest::newRow("link with a title") << "[a](https://x.org \"The title\") b" << QList{run("a", "", x), run(" b")};
    QTest::newRow("link in angle brackets") << "[a](<https://x.org/(a>)" << QList{run("a", "", x + "/(a")};
    QTest::newRow("parentheses in an address") << "[a](https://x.org/a_(b)) end"
                                               << QList{run("a", "", x + "/a_(b)"), run(" end")};
    QTest::newRow("escaped parenthesis") << "[a](https://x.org/\\)) end" << QList{run("a", "", x + "/)"), run(" end")};
    QTest::newRow("refused address keeps its words") << "[click](javascript:alert(1)) now"
                                                     << QList{run("click now")};
    QTest::newRow("brackets inside words") << "[a [b] c](https://x.org)" << QList{run("a [b] c", "", x)};
    QTest::newRow("no link in a link") << "[[a](https://x.org)](https://y.org)"
                                       << QList{run("["), run("a", "", x), run("](https://y.org)")};
    QTest::newRow("emphasis stays out of a link") << "*[a*](https://x.org)" << QList{run("*"), run("a*", "", x)};
    QTest::newRow("link after failed ones") << "[a](b 'c' d [e](b (f [g](https://x.org 'h')"
                                            << QList{run("[a](b 'c' d [e](b (f "), run("g", "", x)};
    QTest::newRow("not a link") << "[a] (https://x.org) [b] [c](https://x.org" << QList{
        run("[a] (https://x.org) [b] [c](https://x.org")};
    QTest::newRow("autolink") << "go <https://x.org> now" << QList{run("go "), run(x, "", x), run(" now")};
    QTest::newRow("angle brackets that are no link") << "a <b> <c d:e> <img src=x>"
                                                     << QList{run("a <b> <c d:e> <img src=x>")};
    QTest::newRow("autolink in link words") << "[<https://x.org>](https://y.org)"
                                            << QList{run("["), run(x, "", x), run("](https://y.org)")};
    const QString odd = QString(QChar(0xD800)) + QChar(0x202E);
    QTest::newRow("lone surrogate and bidi") << "*" + odd + "*" << QList{run(odd, "e")};
}

void TestInlineMarkdown::runs()
{
    QFETCH(QString, text);
    QFETCH(QList<Run>, runs);
    QCOMPARE(InlineMarkdown::runs(text, https), runs);
}

// Texts that made older readers search to the end from every mark read
// as the text they are.
void TestInlineMarkdown::hostileRunsStayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("brackets") << repeated("[", 20000);
    QTest::newRow("closed brackets") << repeated("[]", 10000);
    QTest::newRow("autolink starts") << repeated("<a:", 10000);
    QTest::newRow("unclosed links") << repeated("[a](b", 10000);
    QTest::newRow("unclosed links with titles") << repeated("[a](b \"", 10000);
    QTest::newRow("openers") << repeated("*a ", 10000);
    QTest::newRow("underscore openers") << repeated("_a ", 10000);
    QTest::newRow("spaces after addresses") << repeated("[a](b", 5000) + QString(20000, u' ') + "x";
    QTest::newRow("titles of each kind") << repeated("[a](b \"[a](b '[a](b (", 5000);
    QTest::newRow("spaces after titles") << repeated("[a](b 't'", 5000) + QString(20000, u' ') + "x";
}

void TestInlineMarkdown::hostileRunsStayText()
{
    QFETCH(QString, text);
    QCOMPARE(InlineMarkdown::plain(InlineMarkdown::runs(text, https)), text);
}

void TestInlineMarkdown::longTextIsReadOnAWorker()
{
    InlineMarkdownReader reader(https);
    QSignalSpy changed(&reader, &InlineMarkdownReader::changed);
    QList<QList<Run>> seen;
    connect(&reader, &InlineMarkdownReader::changed, this, [&] { seen.append(reader.runs()); });

    // Short: read at once.
    reader.read(QStringLiteral("**now**"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reader.runs(), QList{run("now", "s")});

    // Long: its words at once, unstyled, then its runs.
    const QString words = QString(InlineMarkdownReader::longText, u'w');
    reader.read("**" + words + "**");
    QVERIFY(reader.isReading());
    QCOMPARE(reader.runs(), QList{run("**" + words + "**")});
    QTRY_VERIFY_WITH_TIMEOUT(!reader.isReading(), 60000);
    QCOMPARE(reader.runs(), QList{run(words, "s")});

    // A newer text wins over a long one still being read: the old one's
    // runs never show, though the worker read it before the last one.
    seen.clear();
    reader.read("*" + words + "*");
    reader.read(QStringLiteral("short"));
    reader.read("~~" + words + "~~");
    QTRY_VERIFY_WITH_TIMEOUT(!reader.isReading(), 60000);
    QCOMPARE(reader.runs(), QList{run(words, "x")});
    QVERIFY(!seen.contains(QList{run(words, "e")}));
}

QTEST_GUILESS_MAIN(TestInlineMarkdown)
#include "tst_inlinemarkdown.moc"
