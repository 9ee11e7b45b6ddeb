// Long text cut into pieces a text item lays out fast: every piece within
// the size, cut at a line break, a space or a character boundary (never
// inside an emoji, a flag or a letter with its marks, as Graphemes finds
// them; never inside a surrogate pair), nothing lost but the line breaks a
// cut stands for.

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
};

void TestLongText::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cutAt"); // "break", "space" or "character": how the first piece ends

    QTest::newRow("3 MB on one line") << repeated(QStringLiteral("x"), 3'000'000) << "character";
    QTest::newRow("words on one line") << repeated(QStringLiteral("lorem ipsum "), 200'000) << "space";
    QTest::newRow("lines") << repeated(QStringLiteral("a line of a note\n"), 100'000) << "break";
    QTest::newRow("a line break past the half") << QString(QStringLiteral("y")).repeated(1500) + u'\n'
                                                       + repeated(QStringLiteral("x"), 50'000)
                                                << "break";
    QTest::newRow("a line break before the half")
        << QString(QStringLiteral("y")).repeated(500) + u'\n' + repeated(QStringLiteral("x"), 50'000) << "character";
    QTest::newRow("flags") << repeated(QStringLiteral("🇩🇪🇫🇷"), 40'000) << "character";
    QTest::newRow("flags after a letter") << QStringLiteral("a") + repeated(QStringLiteral("🇩🇪🇫🇷"), 40'000)
                                          << "character";
    QTest::newRow("a letter with many marks") << repeated(QStringLiteral("e\u0301\u0308\u0323"), 40'000)
                                              << "character";
    QTest::newRow("families") << repeated(QStringLiteral("👩‍👩‍👧‍👦"), 40'000) << "character";
    QTest::newRow("Chinese without spaces") << repeated(QStringLiteral("中文没有空格"), 40'000) << "character";
    QTest::newRow("bidi and control characters") << repeated(QStringLiteral("\u202Eabc\u0007\u2066"), 40'000)
                                                 << "character";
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
    QVERIFY(pieces.size() >= text.size() / LongText::pieceUnits);
    QCOMPARE(LongText::start(text), pieces.first());

    const QList<qsizetype> characters = Graphemes::boundaries(text);
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        QVERIFY2(!piece.isEmpty() && piece.size() <= LongText::pieceUnits, qPrintable(QString::number(i)));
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
    for (const QString& text : {QString(), QStringLiteral("Short."), repeated(QStringLiteral("x"), LongText::limit)}) {
        QVERIFY(!LongText::isLong(text));
        QCOMPARE(LongText::preview(text), text);
    }
    const QString over = repeated(QStringLiteral("x"), LongText::limit + 1);
    QVERIFY(LongText::isLong(over));
    QCOMPARE(LongText::preview(over), LongText::start(over) + QStringLiteral("…"));
    // A note of nothing but line breaks: every piece only breaks.
    const QString breaks(1'000'000, u'\n');
    qsizetype kept = 0;
    for (const QString& piece : LongText::pieces(breaks)) {
        QVERIFY(piece.size() <= LongText::pieceUnits);
        QCOMPARE(piece.count(u'\n'), piece.size());
        kept += piece.size();
    }
    QVERIFY(kept >= breaks.size() - LongText::pieces(breaks).size());
}

QTEST_APPLESS_MAIN(TestLongText)
#include "tst_longtext.moc"
