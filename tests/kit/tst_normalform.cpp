/*
 * Checks NormalForm::of() against QString::normalized() in the four Unicode normal forms. Texts
 * that Qt can normalise in reasonable time are compared directly. For longer ones the expected
 * result is built another way: by repeating the normal form of a short piece, or by writing out
 * the sorted marks. The helper functions supply the texts, and their shape matters to the tests
 * that repeat them.
 */
#include "kit/NormalForm.h"

#include <QTest>

using namespace vimsel;

namespace {

const QList<QString::NormalizationForm> forms{QString::NormalizationForm_D, QString::NormalizationForm_C,
                                              QString::NormalizationForm_KD, QString::NormalizationForm_KC};

// Returns string literals, so the pointer stays valid for QVERIFY2's message.
const char* formName(QString::NormalizationForm form)
{
    switch (form) {
    case QString::NormalizationForm_D: return "NFD";
    case QString::NormalizationForm_C: return "NFC";
    case QString::NormalizationForm_KD: return "NFKD";
    case QString::NormalizationForm_KC: return "NFKC";
    }
    return "?";
}

// Every character of the Basic Multilingual Plane that is neither a
// surrogate nor unassigned, each after a base letter, then each alone.
QString everyCharacter()
{
    QString out;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c) || QChar::category(c) == QChar::Other_NotAssigned)
            continue;
        // The letter gives a combining mark something to join or to be sorted behind.
        out += u'a';
        out += QChar(char16_t(c));
    }
    // These characters take two UTF-16 units each, hence fromUcs4(). The space after each one
    // keeps it from combining with the next.
    for (char32_t c = 0x10000; c < 0x20000; ++c) {
        if (QChar::category(c) != QChar::Other_NotAssigned)
            out += QString::fromUcs4(&c, 1) + u' ';
    }
    return out;
}

QString accented()
{
    // Begins with a letter and ends with a space, so copies placed end to end do not affect each
    // other; aMegabyte() relies on that.
    return QStringLiteral("Cre\u0300me bru\u0302le\u0301e, \uD55C\uAE00 \u1112\u1161\u11AB, \uFB01n. ");
}

QString shortPiles()
{
    // Five marks of the classes 230, 220, 230, 220 and 202. Sorting has to give U+0327, U+0316,
    // U+0323, U+0301, U+0308, with marks of equal class kept in their order.
    return QStringLiteral("a\u0301\u0316\u0308\u0323\u0327");
}

} // namespace

class NormalFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Any text gets exactly the form Qt gives it, in every form: ordinary
    // and hostile text, piles of marks Qt can still sort, and text of a
    // megabyte.
    void sameAsQt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII") << QStringLiteral("Plan the week, then rest.");
        QTest::newRow("composed") << QStringLiteral("caf\u00E9 cr\u00E8me \u1E69");
        QTest::newRow("decomposed") << QStringLiteral("cafe\u0301 cre\u0300me s\u0307\u0323");
        QTest::newRow("marks out of order") << QStringLiteral("a\u0301\u0316b\u0308\u0323 \u0323\u0301");
        // The second of two acutes is blocked by the first, which has the same class. Behind a
        // cedilla, whose class is lower, the acute still joins the letter.
        QTest::newRow("a mark blocked by one of its class") << QStringLiteral("a\u0301\u0301 a\u0308\u0301 a\u0327\u0301");
        QTest::newRow("marks before any letter") << QStringLiteral("\u0301\u0316e\u0301");
        QTest::newRow("compatibility forms") << QStringLiteral("\uFB01le \uFF33\uFF45\uFF4E\uFF44 \u2026 \u00BD \u2460 \u33A1");
        // These characters come apart in every form and are not put together again: U+0958 stays
        // U+0915 U+093C even in NFC.
        QTest::newRow("composition exclusions") << QStringLiteral("\u0958 \u0F43 \u2ADC \u0344 \u0F73\u0F75");
        QTest::newRow("Hangul syllables") << QStringLiteral("\uD55C\uAE00 \uAC00\uAC01\uD7A3");
        // U+1112 U+1161 U+11AB compose to U+D55C, and U+AC00 U+11A8 to U+AC01. Of two final
        // consonants in a row only the first joins.
        QTest::newRow("Hangul jamo") << QStringLiteral("\u1112\u1161\u11AB \u1100\u1161 \u1100\u1161\u11A8\u11A8 \uAC00\u11A8 \u1161\u11A8");
        QTest::newRow("Hangul with marks") << QStringLiteral("\u1100\u0301\u1161 \uAC00\u0301\u11A8");
        QTest::newRow("Tibetan vowels") << QStringLiteral("\u0F40\u0F73\u0F75\u0F81");
        QTest::newRow("Indic and two-part vowels") << QStringLiteral("\u0B47\u0B3E \u0BC6\u0BBE \u0DD9\u0DCF\u0DCA \u0915\u093C");
        QTest::newRow("beyond the Basic Plane") << QStringLiteral("\U0001D15E\U0001D165 \U000110A5\U000110BA \U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA");
        QTest::newRow("bidi and format characters") << QStringLiteral("a\u202Eb\u0301\u2066c\u200Be\u0301\uFEFF\u00AD");
        // Put together from QChar values, because a string literal may not name a surrogate.
        QTest::newRow("lone surrogates") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\u0301") + QChar(0xDC00)
                                             + QStringLiteral("e") + QChar(0xDBFF) + QStringLiteral("\u0301\u0316"));
        QTest::newRow("a pair cut at the end") << (QStringLiteral("e\u0301") + QChar(0xD83D));
        QTest::newRow("a pile of 2,000 marks") << (QStringLiteral("e") + QStringLiteral("\u0301\u0316\u0308\u0323").repeated(500));
        QTest::newRow("every character") << everyCharacter();
        QTest::newRow("every character after a long pile")
            << QStringLiteral("o") + QStringLiteral("\u0316\u0301").repeated(100) + everyCharacter();
        QTest::newRow("64 KB of accented text") << accented().repeated(1'300);
        QTest::newRow("64 KB of marks in short piles") << shortPiles().repeated(11'000);
    }

    void sameAsQt()
    {
        QFETCH(QString, text);
        for (const QString::NormalizationForm form : forms) {
            const QString ours = NormalForm::of(text, form);
            const QString qt = text.normalized(form);
            if (ours != qt) {
                // Reports only the first unit that differs, since whole texts would be too long to
                // read. A text that ends there is shown as U+0000.
                qsizetype at = 0;
                while (at < ours.size() && at < qt.size() && ours[at] == qt[at])
                    ++at;
                QFAIL(qPrintable(QStringLiteral("%1 differs at %2: ours U+%3, Qt U+%4")
                                     .arg(QLatin1String(formName(form)))
                                     .arg(at)
                                     .arg(at < ours.size() ? ours[at].unicode() : 0, 4, 16, QLatin1Char('0'))
                                     .arg(at < qt.size() ? qt[at].unicode() : 0, 4, 16, QLatin1Char('0'))));
            }
        }
    }

    // A megabyte (where Qt's own normaliser takes seconds) is the normal
    // form of its repeated piece, repeated.
    void aMegabyte_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("accented text") << accented();
        QTest::newRow("marks in short piles") << shortPiles();
        QTest::newRow("Hangul jamo") << QStringLiteral("\u1112\u1161\u11AB\u1100\u1161 ");
    }

    void aMegabyte()
    {
        QFETCH(QString, piece);
        // The length counts UTF-16 units and is rounded down to whole pieces: for the 29 units of
        // accented() that makes 36,157 copies.
        const qsizetype times = (1 << 20) / piece.size();
        for (const QString::NormalizationForm form : forms)
            QVERIFY2(NormalForm::of(piece.repeated(times), form) == piece.normalized(form).repeated(times), formName(form));
    }

    // A pile of marks too long for Qt's sort (minutes) is put in order at
    // once: every mark of the lower class first, in their order, then the
    // higher class; the first of those joins its letter where one composes.
    void aHugePileIsSorted_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("decomposed");
        QTest::addColumn<QString>("composed");
        // U+0316 has class 220 and U+0301 class 230, so the sorted pile is all of the first and
        // then all of the second.
        const QString low = QStringLiteral("\u0316").repeated(pilePairs);
        const QString high = QStringLiteral("\u0301").repeated(pilePairs);
        // The lower marks do not block the first acute, which joins the e and is gone from the
        // pile, hence chopped(1). The acutes after it find no composed character to join.
        QTest::newRow("a letter that takes the accent")
            << QStringLiteral("e") << u'e' + low + high << u'\u00E9' + low + high.chopped(1);
        QTest::newRow("a letter that takes none") << QStringLiteral("q") << u'q' + low + high << u'q' + low + high;
        QTest::newRow("no letter") << QString() << low + high << low + high;
        // Taken apart, the letter's own grave has class 230 as well and came first, so it lands
        // after the lower marks and before the acutes. Composing returns it to the e.
        QTest::newRow("an accented letter") << QStringLiteral("\u00E8") << QStringLiteral("e") + low + u'\u0300' + high
                                            << u'\u00E8' + low + high;
    }

    void aHugePileIsSorted()
    {
        QFETCH(QString, head);
        QFETCH(QString, decomposed);
        QFETCH(QString, composed);
        const QString text = head + QStringLiteral("\u0301\u0316").repeated(pilePairs);
        QVERIFY(NormalForm::of(text, QString::NormalizationForm_D) == decomposed);
        // No character here has a compatibility mapping, so the K forms have to equal the plain
        // ones.
        QVERIFY(NormalForm::of(text, QString::NormalizationForm_KD) == decomposed);
        QVERIFY(NormalForm::of(text, QString::NormalizationForm_C) == composed);
        QVERIFY(NormalForm::of(text, QString::NormalizationForm_KC) == composed);
    }

private:
    // Pairs, not marks: each pile holds 400,000 marks.
    static constexpr int pilePairs = 200'000;
};

QTEST_GUILESS_MAIN(NormalFormTest)
#include "tst_normalform.moc"
