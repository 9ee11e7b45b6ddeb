// The list-text helpers of the settings pages.

#include "settingsui/ListText.h"

#include <QTest>

using namespace vimsel;

// Checks three text helpers against tables of input and expected output: cutting text into items,
// cutting it into lines, and naming the uses of a skill. Qt Test runs a slot ending in _data
// first, then calls the slot of the same name once for each row, where QFETCH reads the columns by
// name.
class TestListText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitListItems_data();
    void splitListItems();
    void splitLines_data();
    void splitLines();
    void skillUseTitles_data();
    void skillUseTitles();
};

void TestListText::splitListItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("comma, then two spaces") << QStringLiteral("one, two  three")
                                            << QStringList{"one", "two", "three"};
    // Gives an empty list, where a plain QString::split would give one empty string.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("only separators") << QStringLiteral(" ,, \n, ") << QStringList{};
    // CR LF counts as one gap, since empty parts are dropped. The no-break space and the em space
    // separate too.
    QTest::newRow("tabs, breaks and no-break space")
        << QStringLiteral("a\tb\r\nc\u00a0d\u2003e,f") << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("kept in order, duplicates stay")
        << QStringLiteral("com.b,com.a,com.b") << QStringList{"com.b", "com.a", "com.b"};
}

void TestListText::splitListItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(ListText::splitListItems(text), items);
}

void TestListText::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("two CR LF pairs") << QStringLiteral("A=1\r\n\r\nB=2") << QStringList{"A=1", "B=2"};
    // Only the break itself goes; spaces and tabs at the edges of a line belong to the line.
    QTest::newRow("nothing trimmed") << QStringLiteral("  A = 1 \n\tB=2")
                                     << QStringList{"  A = 1 ", "\tB=2"};
    // Seven different break characters give eight lines.
    QTest::newRow("every break") << QStringLiteral("a\nb\u000bc\u000cd\re\u0085f\u2028g\u2029h")
                                 << QStringList{"a", "b", "c", "d", "e", "f", "g", "h"};
    QTest::newRow("breaks at the ends") << QStringLiteral("\n\nA=1\n") << QStringList{"A=1"};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("a comma is no break") << QStringLiteral("A=1,B=2") << QStringList{"A=1,B=2"};
}

void TestListText::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(ListText::splitLines(text), lines);
}

void TestListText::skillUseTitles_data()
{
    // Each set holds at most one use, so the rows fix no order for several titles.
    QTest::addColumn<QSet<Skill::Use>>("uses");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("talk") << QSet<Skill::Use>{Skill::Use::talk} << QStringList{"Talk and walkthroughs"};
    QTest::newRow("agent") << QSet<Skill::Use>{Skill::Use::agent} << QStringList{"Agent"};
    QTest::newRow("dictation") << QSet<Skill::Use>{Skill::Use::dictation} << QStringList{"Dictation style"};
    QTest::newRow("none") << QSet<Skill::Use>{} << QStringList{};
}

void TestListText::skillUseTitles()
{
    QFETCH(QSet<Skill::Use>, uses);
    QFETCH(QStringList, titles);
    QCOMPARE(ListText::skillUseTitles(uses), titles);
}

QTEST_GUILESS_MAIN(TestListText)
#include "tst_listtext.moc"
