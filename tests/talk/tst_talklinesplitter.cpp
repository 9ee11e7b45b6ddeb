#include "talk/TalkLineSplitter.h"

#include <QTest>

using namespace vimsel;

namespace {

QStringList feedAll(const QStringList& pieces)
{
    TalkLineSplitter splitter;
    QStringList lines;
    for (const QString& piece : pieces)
        lines += splitter.feed(piece);
    return lines + splitter.finish();
}

} // namespace

class TalkLineSplitterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void separateTags_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no tag") << "Just words" << QStringList{"Just words"};
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("trailing source and next")
            << QStringLiteral("Here are the numbers. [SOURCE: https://example.com | Example] [NEXT: Compare with last year]")
            << QStringList{"Here are the numbers.", "[SOURCE: https://example.com | Example]",
                           "[NEXT: Compare with last year]"};
        QTest::newRow("two nexts") << "[NEXT: a] [NEXT: b]" << QStringList{"[NEXT: a]", "[NEXT: b]"};
        QTest::newRow("one next alone") << "  [NEXT: a]  " << QStringList{"  [NEXT: a]  "};
        QTest::newRow("action after text") << "Sure [ACTION: Go | ask more]" << QStringList{"Sure", "[ACTION: Go | ask more]"};
        QTest::newRow("mark moves") << "Click [POINT:#4] the Save button"
                                    << QStringList{"[POINT:#4] Click the Save button"};
        QTest::newRow("only the first mark moves") << "A [BOX:#1] b [ARROW:#2] c"
                                                   << QStringList{"[BOX:#1] A b [ARROW:#2] c"};
        QTest::newRow("mark after a leading tag stays") << "[STEP:#1] Click [POINT:#4] here"
                                                        << QStringList{"[STEP:#1] Click [POINT:#4] here"};
        QTest::newRow("lower-case tags untouched") << "Click [point:#4] here [next: a]"
                                                   << QStringList{"Click [point:#4] here [next: a]"};
        QTest::newRow("mark without colon untouched") << "Click [POINT] here" << QStringList{"Click [POINT] here"};
        QTest::newRow("highlight untouched") << "Click [HIGHLIGHT:#4] here" << QStringList{"Click [HIGHLIGHT:#4] here"};
        QTest::newRow("board passed whole") << "[BOARD: {\"a\": 1}] [SOURCE: https://x.y]"
                                            << QStringList{"[BOARD: {\"a\": 1}] [SOURCE: https://x.y]"};
        QTest::newRow("sketch passed whole") << "[SKETCH: s] [NEXT: a]" << QStringList{"[SKETCH: s] [NEXT: a]"};
        QTest::newRow("text and mark with a trailing next")
            << "See [CHECK:#2] this [NEXT: More]" << QStringList{"[CHECK:#2] See this", "[NEXT: More]"};
        QTest::newRow("only tags left") << " [NEXT: a] [NEXT: b]" << QStringList{" [NEXT: a]", "[NEXT: b]"};
    }

    void separateTags()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QCOMPARE(TalkLineSplitter::separateTags(line), expected);
    }

    void feedKeepsTheUnfinishedLine()
    {
        TalkLineSplitter splitter;
        QCOMPARE(splitter.feed("Hel"), QStringList());
        QCOMPARE(splitter.feed("lo\nWor"), QStringList{"Hello"});
        QCOMPARE(splitter.buffer(), QString("Wor"));
        QCOMPARE(splitter.feed("ld\n\nA\nB\n"), (QStringList{"World", "", "A", "B"}));
        QCOMPARE(splitter.finish(), QStringList());
    }

    void finish_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("spaces only") << " \t  " << QStringList();
        QTest::newRow("done without line feed") << "[DONE]" << QStringList{"[DONE]"};
        QTest::newRow("untrimmed last line") << " Bye " << QStringList{" Bye "};
        QTest::newRow("last line with a trailing tag") << "Bye [NEXT: a]" << QStringList{"Bye", "[NEXT: a]"};
    }

    void finish()
    {
        QFETCH(QString, left);
        QFETCH(QStringList, expected);
        TalkLineSplitter splitter;
        QCOMPARE(splitter.feed(left), QStringList());
        QCOMPARE(splitter.finish(), expected);
        QCOMPARE(splitter.buffer(), QString());
        QCOMPARE(splitter.finish(), QStringList());
    }

    // However the stream is cut, the lines are those of the whole reply.
    void everyCutGivesTheSameLines()
    {
        const QString reply = QStringLiteral(
            "Here you go. [SOURCE: https://example.com/a | Example]\n"
            "Click [POINT:#4] the Save button\n\n"
            "[BOARD: {\"t\": \"x\"}] [NEXT: a]\n"
            "\u00E9t\u00E9 \U0001F44B [NEXT: Wave back] [ACTION: Copy | copy hi]\n"
            "[DONE]");
        const QStringList expected = feedAll({reply});
        QCOMPARE(expected.size(), 9);
        for (qsizetype cut = 0; cut <= reply.size(); ++cut)
            QCOMPARE(feedAll({reply.left(cut), reply.mid(cut)}), expected);
        for (qsizetype first = 0; first <= reply.size(); first += 7)
            for (qsizetype second = first; second <= reply.size(); second += 5)
                QCOMPARE(feedAll({reply.left(first), reply.mid(first, second - first), reply.mid(second)}), expected);
        QStringList characters;
        for (QChar c : reply)
            characters.append(QString(c));
        QCOMPARE(feedAll(characters), expected);
    }
};

QTEST_GUILESS_MAIN(TalkLineSplitterTest)
#include "tst_talklinesplitter.moc"
