#include "kit/Graphemes.h"

#include <QTest>

#include <algorithm>
#include <utility>

using namespace vimsel;

class TestGraphemes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cut_data();
    void cut();
    void longTexts_data();
    void longTexts();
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
    QTest::newRow("LF CR are two") << "a\r\n\r\nb\n\r" << 6 << "a\r\n" << "\n\r";
    QTest::newRow("Latin-1") << QString::fromUtf8("ñandú") << 5 << QString::fromUtf8("ña") << QString::fromUtf8("dú");
    QTest::newRow("replacement characters") << QString::fromUtf16(u"\uFFFD\uFFFDa\uFFFD") << 4
                                            << QString::fromUtf16(u"\uFFFD\uFFFD") << QString::fromUtf16(u"a\uFFFD");
    QTest::newRow("a mark joins a replacement character")
        << QString::fromUtf16(u"\uFFFD\u0301b\uFFFD") << 3 << QString::fromUtf16(u"\uFFFD\u0301b")
        << QString::fromUtf16(u"b\uFFFD");
    // A cluster counts as one up to 32 code points, beyond as its length.
    const QString marks31 = "a" + QString(31, QChar(0x0301));
    const QString marks32 = "a" + QString(32, QChar(0x0301));
    QTest::newRow("32 code points are one") << marks31 + "b" << 2 << marks31 + "b" << marks31 + "b";
    QTest::newRow("33 code points are 33") << marks32 + "b" << 34 << "a\u0301" << "\u0301b";
    QString tremolos = "a";
    for (int i = 0; i < 40; ++i)
        tremolos += QString::fromUcs4(U"\U0001D167");
    QTest::newRow("overlong with surrogate marks") << tremolos << 41 << "a" + QString::fromUcs4(U"\U0001D167")
                                                   << QString::fromUcs4(U"\U0001D167\U0001D167");
    // Qt's finder parts an emoji from an Indic letter after it inside the
    // emoji's pair; the pair stays whole.
    const QString face = QString::fromUtf8("😀");
    for (const auto& [script, letter] : {std::pair{"Gujarati", u"\u0AAE"}, std::pair{"Devanagari", u"\u0928"},
                                         std::pair{"Tamil", u"\u0BA8"}, std::pair{"Telugu", u"\u0C28"},
                                         std::pair{"Malayalam", u"\u0D28"}}) {
        const QString indic = QString::fromUtf16(letter);
        QTest::newRow(qPrintable(QStringLiteral("an emoji before %1").arg(QLatin1String(script))))
            << face + indic + "x" << 3 << face + indic << indic + "x";
        QTest::newRow(qPrintable(QStringLiteral("two emoji before %1").arg(QLatin1String(script))))
            << face + face + indic << 3 << face + face << face + indic;
    }
    QTest::newRow("title under 200,000 marks") << "# a" + QString(200000, QChar(0x0301)) << 200003 << "# "
                                               << QString(2, QChar(0x0301));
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
    QCOMPARE(Graphemes::left(text, 1), count == 0 ? QString() : text.left(Graphemes::boundaries(text).value(1)));
    QCOMPARE(Graphemes::left(text, 0), QString());
    QCOMPARE(Graphemes::right(text, -1), QString());
    const QList<qsizetype> offsets = Graphemes::boundaries(text);
    QCOMPARE(offsets.size(), qsizetype(count + 1));
    QCOMPARE(offsets.first(), qsizetype(0));
    QCOMPARE(offsets.last(), text.size());
    // Never between the halves of a surrogate pair.
    for (const qsizetype at : offsets)
        QVERIFY(at == 0 || at == text.size() || !text.at(at).isLowSurrogate());
    // From any offset, the nearest starts either side.
    for (qsizetype at = 0; at <= text.size() && text.size() < 1000; ++at) {
        const qsizetype before = Graphemes::startAtOrBefore(text, at);
        const qsizetype after = Graphemes::startAtOrAfter(text, at);
        QVERIFY(offsets.contains(before) && offsets.contains(after));
        QVERIFY(before <= at && at <= after);
        QVERIFY(std::none_of(offsets.cbegin(), offsets.cend(), [&](qsizetype o) { return before < o && o < after; }));
    }
}

// Cuts of long texts read only a prefix: they agree with the boundaries of
// the whole text, also where a character of many units crosses the part read.
void TestGraphemes::longTexts_data()
{
    QTest::addColumn<QString>("text");
    const QString family = QString::fromUtf8("👩‍👩‍👧");
    QTest::newRow("plain") << QStringLiteral("ab").repeated(1000);
    QTest::newRow("families") << QString(7, QLatin1Char('x')) + family.repeated(200);
    QTest::newRow("flags") << QStringLiteral("a") + QString::fromUtf8("🇬🇧").repeated(300);
    QTest::newRow("one long character first") << QStringLiteral("a") + QString(1000, QChar(0x0301)) + "bc";
    QTest::newRow("accents") << QString::fromUtf8("e\u0301").repeated(700);
    QTest::newRow("plain, then a mark at a cut") << QString(99, QLatin1Char('x')) + "e\u0301" + QString(300, QLatin1Char('y'));
    QTest::newRow("replacement characters, then a mark at a cut")
        << QString(100, QChar(0xFFFD)) + "\u0301" + QString(300, QLatin1Char('y'));
    QTest::newRow("plain, then CR LF at a cut") << QString(99, QLatin1Char('x')) + "\r\n" + QString(300, QLatin1Char('y'));
}

void TestGraphemes::longTexts()
{
    QFETCH(QString, text);
    const QList<qsizetype> offsets = Graphemes::boundaries(text);
    for (qsizetype n : {1, 2, 7, 100, 240, 999}) {
        const QString expected = n < offsets.size() - 1 ? text.left(offsets.at(n)) : text;
        QCOMPARE(Graphemes::left(text, n), expected);
    }
    QCOMPARE(Graphemes::count(text), offsets.size() - 1);
}

QTEST_GUILESS_MAIN(TestGraphemes)
#include "tst_graphemes.moc"
