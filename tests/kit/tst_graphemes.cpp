#include "kit/Graphemes.h"

#include <QTest>

using namespace vimsel;

class TestGraphemes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cut_data();
    void cut();
};

void TestGraphemes::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("left2");
    QTest::addColumn<QString>("right2");

    const QString accented = QString::fromUtf8("e\u0301"); // e + combining acute
    const QString flag = QString::fromUtf8("🇬🇧");
    const QString family = QString::fromUtf8("👩‍👩‍👧");
    QTest::newRow("empty") << "" << 0 << "" << "";
    QTest::newRow("ascii") << "hello" << 5 << "he" << "lo";
    QTest::newRow("one character") << "x" << 1 << "x" << "x";
    QTest::newRow("combining accent") << "a" + accented + "b" << 3 << "a" + accented << accented + "b";
    QTest::newRow("flag and family") << flag + family + "!" << 3 << flag + family << family + "!";
    QTest::newRow("CR LF is one") << "a\r\nb" << 3 << "a\r\n" << "\r\nb";
}

void TestGraphemes::cut()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, left2);
    QFETCH(QString, right2);

    QCOMPARE(Graphemes::count(text), qsizetype(count));
    QCOMPARE(Graphemes::left(text, 2), left2);
    QCOMPARE(Graphemes::right(text, 2), right2);
    QCOMPARE(Graphemes::left(text, count + 5), text);
    QCOMPARE(Graphemes::left(text, 0), QString());
    QCOMPARE(Graphemes::right(text, -1), QString());
    const QList<qsizetype> offsets = Graphemes::boundaries(text);
    QCOMPARE(offsets.size(), qsizetype(count + 1));
    QCOMPARE(offsets.first(), qsizetype(0));
    QCOMPARE(offsets.last(), text.size());
}

QTEST_GUILESS_MAIN(TestGraphemes)
#include "tst_graphemes.moc"
