// Long text cut into pieces a text item lays out fast: every piece within
// the cost, cut at a line break, a space or a character boundary (never
// inside an emoji, a flag or a letter with its marks, as Graphemes finds
// them; never inside a surrogate pair), nothing lost but the line breaks a
// cut stands for. What counts as long is what lays out slowly: runs no
// line may break, piles of marks and many lines, not only length.

#include "kit/LongText.h"

#include "kit/Graphemes.h"

#include <QTest>

#include <algorithm>

using namespace vimsel;

namespace {

QString repeated(const QString& part, qsizetype units)
{
    QString text;
    text.reserve(units + part.size());
    while (text.size() < units)
        text += part;
    return text;
}

} // namespace

class TestLongText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pieces_data();
    void pieces();
    void shortTextStaysWhole();
    void costFollowsLayout_data();
    void costFollowsLayout();
};

void TestLongText::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cutAt"); // "break", "space" or "character": how the first piece ends

    QTest::newRow("3 MB on one line") << repeated(QStringLiteral("x"), 3'000'000) << "character";
    QTest::newRow("words on one line") << repeated(QStringLiteral("lorem ipsum "), 200'000) << "space";
    QTest::newRow("lines") << repeated(QStringLiteral("a line of a note\n"), 100'000) << "break";
    QTest::newRow("a line break past the half") << repeated(QStringLiteral("y "), 1500) + u'\n'
                                                       + repeated(QStringLiteral("x"), 50'000)
                                                << "break";
    QTest::newRow("a line break before the half")
        << QString(QStringLiteral("y")).repeated(500) + u'\n' + repeated(QStringLiteral("x"), 50'000) << "character";
    QTest::newRow("one letter under 32,000 marks") << QStringLiteral("a") + QString(32'000, QChar(0x0301))
                                                   << "character";
    QTest::newRow("letters under 31 marks each") << repeated(QStringLiteral("a") + QString(31, QChar(0x0301)), 64'000)
                                                 << "character";
    QTest::newRow("short lines") << repeated(QStringLiteral("a\n"), 40'000) << "break";
    QTest::newRow("flags") << repeated(QStringLiteral("🇩🇪🇫🇷"), 40'000) << "character";
    QTest::newRow("flags after a letter") << QStringLiteral("a") + repeated(QStringLiteral("🇩🇪🇫🇷"), 40'000)
                                          << "character";
    QTest::newRow("a letter with many marks") << repeated(QStringLiteral("e\u0301\u0308\u0323"), 40'000)
                                              << "character";
    QTest::newRow("families") << repeated(QStringLiteral("👩‍👩‍👧‍👦"), 40'000) << "character";
    QTest::newRow("Chinese without spaces") << repeated(QStringLiteral("中文没有空格"), 40'000) << "character";
    QTest::newRow("bidi and control characters") << repeated(QStringLiteral("\u202Eabc\u0007\u2066"), 40'000)
                                                 << "character";
    QTest::newRow("the right-to-left row") << repeated(QStringLiteral("\u202Ex \u202C\u202D\u05D0 \u202C\u202B\u0627 \u202C"),
                                                       40'000)
                                           << "space";
    QTest::newRow("letters that change direction") << repeated(QStringLiteral("a\u05D0"), 40'000) << "character";
    QTest::newRow("emoji before Indic letters") << repeated(QStringLiteral("😀મ😀न😀ந😀న😀ന"), 40'000) << "character";
    QTest::newRow("lone surrogates") << repeated(QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00), 40'000)
                                     << "character";
}

void TestLongText::pieces()
{
    QFETCH(QString, text);
    QFETCH(QString, cutAt);
    QVERIFY(LongText::isLong(text));
    const QStringList pieces = LongText::pieces(text);
    QCOMPARE(LongText::start(text), pieces.first());

    const QList<qsizetype> characters = Graphemes::boundaries(text);
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        QVERIFY2(!piece.isEmpty() && LongText::fitsPiece(piece), qPrintable(QString::number(i)));
        // No piece is cut before the second half of what one may cost.
        QVERIFY2(i + 1 == pieces.size() || LongText::cost(piece) >= LongText::pieceLimit / 2 - 32,
                 qPrintable(QString::number(i)));
        QVERIFY2(!(piece.back().isHighSurrogate() && at + piece.size() < text.size()
                   && text.at(at + piece.size()).isLowSurrogate()),
                 qPrintable(QStringLiteral("piece %1 ends inside a pair").arg(i)));
        QCOMPARE(QStringView(text).mid(at, piece.size()), QStringView(piece));
        at += piece.size();
        if (at == text.size())
            break;
        // A cut at a line break leaves the break out; any other cut lies
        // between two characters.
        const bool atBreak = text.at(at) == u'\n' && !pieces.at(i + 1).startsWith(u'\n');
        if (i == 0)
            QCOMPARE(atBreak ? QStringLiteral("break")
                             : piece.endsWith(u' ') ? QStringLiteral("space") : QStringLiteral("character"),
                     cutAt);
        if (atBreak) {
            ++at;
        } else {
            QVERIFY2(std::binary_search(characters.cbegin(), characters.cend(), at),
                     qPrintable(QStringLiteral("cut inside a character at %1").arg(at)));
        }
    }
    QCOMPARE(at, text.size());
}

void TestLongText::shortTextStaysWhole()
{
    for (const QString& text : {QString(), QStringLiteral("Short."), repeated(QStringLiteral("x "), LongText::limit)}) {
        QVERIFY(!LongText::isLong(text));
        QCOMPARE(LongText::preview(text), text);
    }
    const QString over = repeated(QStringLiteral("x "), LongText::limit + 1);
    QVERIFY(LongText::isLong(over));
    QCOMPARE(LongText::preview(over), LongText::start(over) + QStringLiteral("…"));
    // A note of nothing but line breaks: every piece only breaks.
    const QString breaks(1'000'000, u'\n');
    qsizetype kept = 0;
    for (const QString& piece : LongText::pieces(breaks)) {
        QVERIFY(LongText::fitsPiece(piece));
        QCOMPARE(piece.count(u'\n'), piece.size());
        kept += piece.size();
    }
    QVERIFY(kept >= breaks.size() - LongText::pieces(breaks).size());
}

void TestLongText::costFollowsLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLong");
    // Words up to the limit lay out whole; what costs as much in fewer
    // letters does not.
    QTest::newRow("16,000 letters of words") << repeated(QStringLiteral("plain words "), 16'000) << false;
    QTest::newRow("32,000 letters of words") << repeated(QStringLiteral("plain words "), 32'000) << true;
    QTest::newRow("a Chinese dictation of 5,000 letters") << repeated(QStringLiteral("中文没有空格"), 5'000) << false;
    QTest::newRow("3,000 letters on one unbroken line") << QString(3'000, u'x') << false;
    QTest::newRow("32,000 letters on one unbroken line") << QString(32'000, u'x') << true;
    QTest::newRow("9,000 letters on one unbroken line") << QString(9'000, u'x') << true;
    QTest::newRow("a letter under 32,000 marks") << QStringLiteral("a") + QString(32'000, QChar(0x0301)) << true;
    QTest::newRow("a letter under 600 marks") << QStringLiteral("a") + QString(600, QChar(0x0301)) << false;
    QTest::newRow("a letter under 1,000 marks") << QStringLiteral("a") + QString(1'000, QChar(0x0301)) << true;
    QTest::newRow("accented words") << repeated(QStringLiteral("café naïve "), 8'000) << false;
    QTest::newRow("a note of 200 short lines") << repeated(QStringLiteral("- likes tea (2 Mar)\n"), 4'000) << false;
    QTest::newRow("2,000 lines of one letter") << repeated(QStringLiteral("a\n"), 4'000) << true;
    // Right to left: a letter costs three or four, a bidirectional control
    // or a change of direction about as much as a short word, and changes
    // deep in a run no line may break more the deeper they lie.
    QTest::newRow("Hebrew words of 4,000 letters")
        << repeated(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "), 4'000) << false;
    QTest::newRow("Hebrew words of 8,000 letters")
        << repeated(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "), 8'000) << true;
    QTest::newRow("Arabic words of 5,000 letters")
        << repeated(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "), 5'000)
        << true;
    QTest::newRow("the right-to-left row to 16,000 letters")
        << repeated(QStringLiteral("\u202Ex \u202C\u202D\u05D0 \u202C\u202B\u0627 \u202C"), 16'000) << true;
    QTest::newRow("the right-to-left row to 2,000 letters")
        << repeated(QStringLiteral("\u202Ex \u202C\u202D\u05D0 \u202C\u202B\u0627 \u202C"), 2'000) << false;
    QTest::newRow("3,000 isolated words") << repeated(QStringLiteral("\u2067ab\u2069 "), 15'000) << true;
    QTest::newRow("direction marks between 3,000 words") << repeated(QStringLiteral("ab\u200F "), 12'000) << true;
    QTest::newRow("words that change direction, 4,000 letters")
        << repeated(QStringLiteral("ab \u05D0\u05D1 "), 4'000) << true;
    QTest::newRow("mixed words of 1,000 letters")
        << repeated(QStringLiteral("hello \u05E9\u05DC\u05D5\u05DD world \u0645\u0631\u062D\u0628\u0627 "), 1'000)
        << false;
    QTest::newRow("one run of 1,000 letters that change direction")
        << repeated(QStringLiteral("a\u05D0"), 1'000) << true;
    QTest::newRow("runs of 200 letters that change direction, 2,000 letters")
        << repeated(repeated(QStringLiteral("a\u05D0"), 200) + u' ', 2'000) << true;
}

// The limit stands for a layout a text item does within a few
// milliseconds: one unbroken line or one pile of marks lays out in time
// that grows with its square, a line break as much as a short line, and
// right-to-left letters, bidirectional controls and changes of direction
// as much as bench_longtextcost measured them.
void TestLongText::costFollowsLayout()
{
    QFETCH(QString, text);
    QFETCH(bool, isLong);
    QCOMPARE(LongText::isLong(text), isLong);
    QCOMPARE(LongText::cost(text) > LongText::limit, isLong);
    // Counting stops soon past what was asked.
    QVERIFY(LongText::cost(text, 10) < 10 + 40);
}

QTEST_APPLESS_MAIN(TestLongText)
#include "tst_longtext.moc"
