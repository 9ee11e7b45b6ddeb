/*
 * Checks how a dictation message or state becomes what the island draws: its wording, width, row
 * heights and caption split. Table rows feed a message to FlashLook::make or an Input to
 * DictationLook::make, and the slot with the table's name compares the result with the expected
 * values. The caption tests call the fitting functions directly and measure text with a real font,
 * so the fonts have to be registered first. Rows within a table often reuse one local variable
 * that is edited in between, so moving or removing a row can change the ones after it.
 */
#include "island/CaptionFit.h"
#include "island/DictationLook.h"
#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

#include <QTest>

using namespace vimsel;

// addColumn and QFETCH carry table values by meta-type, so these types are declared before the
// tables use them.
Q_DECLARE_METATYPE(FlashLook)
Q_DECLARE_METATYPE(DictationLook::Input)
Q_DECLARE_METATYPE(DictationLook::Stage)

namespace {

using Phase = DictationController::Phase;

// Makes text with a known word count for the wrapping rows: words(3) gives "word0 word1 word2",
// and words(0) gives an empty string.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

IslandKeys keys()
{
    IslandKeys k;
    k.trigger = {QStringLiteral("Right Ctrl")};
    k.command = {QStringLiteral("Right Ctrl"), QStringLiteral("Alt")};
    k.talk = {QStringLiteral("Ctrl"), QStringLiteral("Alt")};
    k.paste = QStringList{QStringLiteral("Alt"), QStringLiteral("V")};
    return k;
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data runs first and fills the table for
// its namesake, whose body then runs once for each row.
class TestDictationLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before the other slots and runs none of them if it fails. Measured widths,
    // and with them the line counts, depend on which fonts are loaded.
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }

    void flashLooks_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isProblem");
        QTest::addColumn<FlashLook>("look");
        const QStringList hold{QStringLiteral("Right Ctrl")};
        const QStringList talk{QStringLiteral("Ctrl"), QStringLiteral("Alt")};
        using P = FlashLook::Piece;
        // The expected look, cleared with l = {} between most rows. Fields not set after that are
        // expected to keep their defaults, because flashLooks compares the whole struct.
        FlashLook l;
        l.word = QStringLiteral("Cancelled");
        l.keys = {QStringLiteral("esc")};
        // The spaces around the word check that the message is trimmed before it is matched.
        QTest::newRow("cancelled") << " Cancelled " << false << l;
        l = {};
        l.text = QStringLiteral("No speech detected");
        // isProblem is true here, yet no "Problem" word is expected: a message known by its text
        // is matched before the flag counts.
        QTest::newRow("no speech") << "No speech detected" << true << l;
        l = {};
        l.label = QStringLiteral("Didn't catch it");
        l.text = QStringLiteral("I COULDN'T HEAR THAT CLEARLY. Try again.");
        // The dash becomes a sentence break: the part after it gains a capital and a full stop,
        // while the part before it keeps its own capitals.
        QTest::newRow("unclear") << "I COULDN'T HEAR THAT CLEARLY – try again" << false << l;
        l = {};
        l.word = QStringLiteral("Learned");
        l.tone = FlashLook::Tone::learned;
        l.text = QStringLiteral("Added “Vimsel” to your dictionary.");
        QTest::newRow("learned") << "Added “Vimsel” to your dictionary" << false << l;
        l = {};
        l.keys = {QStringLiteral("Alt"), QStringLiteral("V")};
        l.text = QStringLiteral("Nothing to paste yet. Dictate something first.");
        // The keys come from the paste shortcut that flashLooks passes as the last argument.
        QTest::newRow("nothing to paste") << "Nothing to paste yet" << false << l;
        l = {};
        l.word = QStringLiteral("Saved");
        l.tone = FlashLook::Tone::saved;
        l.text = QStringLiteral("Recovered an interrupted recording. It's in your library.");
        QTest::newRow("recovered") << "Recovered an interrupted recording" << false << l;
        l = {};
        l.word = QStringLiteral("Ready");
        l.text = QStringLiteral("Hold Right Ctrl anywhere you type and speak.");
        // text and pieces hold the same sentence, once as plain words and once split so that the
        // keys can be told apart from the words around them. A change of wording has to be made in
        // both.
        l.pieces = QList<P>{P::ofWords(QStringLiteral("Hold")), P::ofKeys(hold),
                            P::ofWords(QStringLiteral("anywhere you type and speak."))};
        QTest::newRow("ready") << "Ready" << false << l;
        l = {};
        l.word = QStringLiteral("Point");
        l.keys = {QStringLiteral("esc")};
        l.text = QStringLiteral("Draw to point, then hold Ctrl Alt and ask. Esc clears.");
        // The middle piece holds two keys, which the plain text joins with a space as "Ctrl Alt".
        l.pieces = QList<P>{P::ofWords(QStringLiteral("Draw to point, then hold")), P::ofKeys(talk),
                            P::ofWords(QStringLiteral("and ask. Esc clears."))};
        QTest::newRow("point") << "Draw to point" << false << l;
        l = {};
        l.text = QStringLiteral("Meeting notes started.");
        l.detail = QStringLiteral("No bot joins. Only this computer listens.");
        l.meeting = FlashLook::Meeting::started;
        QTest::newRow("notes started") << "Meeting notes started" << false << l;
        l = {};
        // Here the dash turns into a middle dot, not a full stop, and the text ends in an
        // ellipsis.
        l.text = QStringLiteral("Meeting saved \u00B7 writing notes\u2026");
        l.meeting = FlashLook::Meeting::ended;
        QTest::newRow("saved writing") << "Meeting saved – writing notes" << false << l;
        l = {};
        l.text = QStringLiteral("Meeting stopped \u00B7 nothing was said.");
        l.detail = QStringLiteral("So nothing was saved.");
        l.meeting = FlashLook::Meeting::ended;
        QTest::newRow("nothing said") << "Meeting stopped – nothing was said" << false << l;
        l = {};
        l.text = QStringLiteral("Meet tab video saved.");
        l.meeting = FlashLook::Meeting::ended;
        // Only the first dash separates the message from the title, so "Weekly – sync" keeps its
        // own dash. The title sits between U+2068 and U+2069, which isolate its direction so that
        // a right-to-left title cannot reorder the sentence.
        l.detail = QStringLiteral("It's with the notes for \u2068Weekly \u2013 sync\u2069.");
        QTest::newRow("tab video named") << "Meet tab video saved – Weekly – sync" << false << l;
        // Only the detail is dropped. The text and the meeting value carry over from the row
        // above.
        l.detail.reset();
        QTest::newRow("tab video alone") << "Meet tab video saved" << false << l;
        l = {};
        l.text = QStringLiteral("Meeting stopped early.");
        l.word = QStringLiteral("Problem");
        l.tone = FlashLook::Tone::problem;
        // This begins like the "nothing said" message but matches no known one, so the flag
        // decides: the text gains a full stop, the word is "Problem" and no meeting value is set.
        QTest::newRow("stopped falls through") << "Meeting stopped early" << true << l;
    }
    void flashLooks()
    {
        QFETCH(QString, message);
        QFETCH(bool, isProblem);
        QFETCH(FlashLook, look);
        const QStringList hold{QStringLiteral("Right Ctrl")};
        const QStringList talk{QStringLiteral("Ctrl"), QStringLiteral("Alt")};
        const FlashLook made = FlashLook::make(message, isProblem, hold, talk, QStringList{QStringLiteral("Alt"), QStringLiteral("V")});
        // The three strings are compared one by one first, so that a failure points at the field.
        // The last comparison covers the rest, such as keys, tone and pieces.
        QCOMPARE(made.word, look.word);
        QCOMPARE(made.text, look.text);
        QCOMPARE(made.detail, look.detail);
        QCOMPARE(made, look);
    }

    // With no talk keys to name, the sentence falls back to other wording and has no pieces. A
    // missing paste shortcut likewise leaves the keys empty.
    void pointWithoutTalkKeys()
    {
        const FlashLook look = FlashLook::make(QStringLiteral("Draw to point"), false, {}, {}, std::nullopt);
        QCOMPARE(look.text, QStringLiteral("Draw to point, then press your Type shortcut to type your question."));
        QVERIFY(!look.pieces);
        QCOMPARE(FlashLook::make(QStringLiteral("Nothing to paste yet"), false, {}, {}, std::nullopt).keys, QStringList());
    }

    // A body height is 6 above the rows, the rows with their gaps, and 16 below: one row of 20
    // gives 6 + 20 + 16 = 42. The meeting messages have 14 below. With no rows the height is 0,
    // not the bare padding.
    void looks_data()
    {
        QTest::addColumn<DictationLook::Input>("input");
        QTest::addColumn<bool>("handsFreeTurn");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<DictationLook::Stage>("stage");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("rows");
        QTest::addColumn<double>("body");
        QTest::addColumn<QString>("selectionLine");
        using S = DictationLook::Stage;
        DictationLook::Input in;
        in.phase = Phase::idle();
        in.inserted = true;
        QTest::newRow("inserted") << in << false << false << S::inserted << 420.0 << QList<double>() << 0.0 << QString();
        in.inserted = false;
        // The phase is idle and nothing was inserted, yet the stage is still writing. The
        // hands-free turn keeps the width at 500, the same as while listening hands-free.
        QTest::newRow("idle after hands-free") << in << true << false << S::writing << 500.0 << QList<double>() << 0.0 << QString();
        in.phase = Phase::processing();
        in.mode = DictationMode::command;
        // Command mode decides the width even in a hands-free turn: 460, not 500.
        QTest::newRow("processing command") << in << true << false << S::writing << 460.0 << QList<double>() << 0.0 << QString();
        in = {};
        in.phase = Phase::recording();
        QTest::newRow("listening, no words") << in << false << false << S::listening << 420.0 << QList<double>() << 0.0 << QString();
        in.liveText = QStringLiteral("  hello there  ");
        // The meeting flag is set in this row, and a second row of 16 stands 8 below the words: 6
        // + 20 + 8 + 16 + 16 = 66.
        QTest::newRow("listening with words") << in << false << true << S::listening << 420.0 << QList<double>{20, 16}
                                              << 6 + 20 + 8 + 16 + 16.0 << QString();
        in.handsFree = true;
        QTest::newRow("hands-free") << in << false << false << S::listening << 500.0 << QList<double>{20} << 42.0 << QString();
        in = {};
        in.phase = Phase::recording();
        in.mode = DictationMode::command;
        // One sentence takes the singular, and the row below checks the plural.
        in.selectionSentences = 1;
        in.targetAppName = QStringLiteral("Writer");
        QTest::newRow("one sentence") << in << false << false << S::listening << 460.0 << QList<double>{16} << 38.0
                                      << "Rewriting your selection \u00B7 1 sentence in \u2068Writer\u2069";
        in.selectionSentences = 3;
        QTest::newRow("three sentences") << in << false << false << S::listening << 460.0 << QList<double>{16} << 38.0
                                         << "Rewriting your selection \u00B7 3 sentences in \u2068Writer\u2069";
        // The app's name neither reorders the line nor breaks it.
        in.targetAppName = QStringLiteral("Wri\u202Eter\n\u0007");
        // The direction override and the bell are removed and the line break becomes a space, so
        // "Writer " keeps a trailing space inside its isolates.
        QTest::newRow("an app name with controls") << in << false << false << S::listening << 460.0 << QList<double>{16}
                                                   << 38.0 << "Rewriting your selection \u00B7 3 sentences in \u2068Writer \u2069";
        // Nothing is left once the controls are removed, so the line says "this app", as it does
        // for a missing name.
        in.targetAppName = QStringLiteral("\u202E\u2066\u0007");
        QTest::newRow("an app name of controls only") << in << false << false << S::listening << 460.0 << QList<double>{16}
                                                      << 38.0 << "Rewriting your selection \u00B7 3 sentences in this app";
        // An unknown count differs from zero: the count and its dot are left out, while zero
        // changes the line to "Nothing selected".
        in.selectionSentences = std::nullopt;
        in.targetAppName = std::nullopt;
        QTest::newRow("unknown count") << in << false << false << S::listening << 460.0 << QList<double>{16} << 38.0
                                       << "Rewriting your selection in this app";
        in.selectionSentences = 0;
        // Sixty words need more than two lines at this width, so the 40 is a limit of two lines of
        // 20.
        in.liveText = words(60);
        QTest::newRow("nothing selected, two lines") << in << false << false << S::listening << 460.0 << QList<double>{16, 40}
                                                     << 6 + 16 + 8 + 40 + 16.0 << "Nothing selected \u00B7 writing new text in this app";
        in = {};
        in.phase = Phase::message(QStringLiteral("Cancelled"));
        QTest::newRow("cancelled: bar only") << in << false << false << S::message << 420.0 << QList<double>() << 0.0 << QString();
        in.phase = Phase::message(QStringLiteral("Ready"));
        QTest::newRow("ready sentence") << in << false << false << S::message << 420.0 << QList<double>{20} << 42.0 << QString();
        // A message may take one line more than live text: 80 words stop at 3 × 20 = 60, and 6 +
        // 60 + 16 = 82.
        in.phase = Phase::message(words(80));
        QTest::newRow("three lines most") << in << false << false << S::message << 420.0 << QList<double>{60} << 82.0 << QString();
        in.phase = Phase::message(QStringLiteral("Meet tab video saved"));
        QTest::newRow("meeting message") << in << false << false << S::message << 360.0 << QList<double>{18} << 6 + 18 + 14.0 << QString();
        in.phase = Phase::message(QStringLiteral("Meeting notes started"));
        // The detail is a row of 16 placed 2 below the text, which makes 56.
        QTest::newRow("meeting with detail") << in << false << false << S::message << 360.0 << QList<double>{18, 16}
                                             << 6 + 18 + 2 + 16 + 14.0 << QString();
    }
    void looks()
    {
        QFETCH(DictationLook::Input, input);
        QFETCH(bool, handsFreeTurn);
        QFETCH(bool, meeting);
        QFETCH(DictationLook::Stage, stage);
        QFETCH(double, width);
        QFETCH(QList<double>, rows);
        QFETCH(double, body);
        QFETCH(QString, selectionLine);
        const DictationLook look = DictationLook::make(input, keys(), handsFreeTurn, meeting);
        QCOMPARE(look.stage, stage);
        QCOMPARE(look.width, width);
        QCOMPARE(look.rows, rows);
        QCOMPARE(look.bodyHeight(), body);
        // A missing selection line and an empty one count as equal here.
        QCOMPARE(look.selectionLine.value_or(QString()), selectionLine);
    }

    void cancelledHasNoBody()
    {
        DictationLook::Input in;
        in.phase = Phase::message(QStringLiteral("Cancelled"));
        const DictationLook look = DictationLook::make(in, keys(), false, false);
        // "Cancelled" has no text and no pieces: the face is its bar.
        QCOMPARE(look.flash.keys, QStringList{QStringLiteral("esc")});
        QVERIFY(!look.flash.text);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("dim");
        QTest::addColumn<QString>("bright");
        // The last six words are bright and the earlier ones dim. The dim part keeps its trailing
        // space, so dim + bright reads as the full text.
        QTest::newRow("eight short words fit") << "a b c d e f g h" << 378.0 << "a b " << "c d e f g h";
        QTest::newRow("empty") << "   " << 378.0 << "" << "";
        const QString longWord = QString(200, QLatin1Char('m'));
        // A single word is kept whole even when it is far wider than the space.
        QTest::newRow("one long word") << longWord << 100.0 << "" << longWord;
        QTest::newRow("few words") << "hi there" << 378.0 << "" << "hi there";
    }
    void captions()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QString, dim);
        QFETCH(QString, bright);
        QCOMPARE(fitCaption(text, 6, width), (CaptionFit{dim, bright}));
    }

    // Checks the cut from both sides: the kept words fit in 378, and one more word would not.
    void captionDropsLeadingWords()
    {
        QStringList short_;
        for (int i = 0; i < 60; ++i)
            short_ << QStringLiteral("w%1").arg(i);
        const QString text = short_.join(QLatin1Char(' '));
        const CaptionFit fit = fitCaption(text, 6, 378);
        QVERIFY2(fit.dim.startsWith(QStringLiteral("\u2026w")), qPrintable(fit.dim));
        QVERIFY(fit.dim.endsWith(QLatin1Char(' ')));
        QCOMPARE(fit.bright, QStringLiteral("w54 w55 w56 w57 w58 w59"));
        // The limits below hold only if this is the font that fitCaption measures with.
        const QFont font = systemFont(14, FontWeight::Medium);
        QVERIFY(TextMeasure::width(fit.dim + fit.bright, font) <= 378);
        // One more leading word would not fit.
        const qsizetype kept = (fit.dim.mid(1) + fit.bright).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        const QStringList all = text.split(QLatin1Char(' '));
        // If 12 of the 60 words were kept, mid starts at 60 - 12 - 1 = 47 and gives 13 words, w47
        // to w59.
        const QString oneMore = QStringLiteral("\u2026") + all.mid(all.size() - kept - 1).join(QLatin1Char(' '));
        QVERIFY(TextMeasure::width(oneMore, font) > 378);

        // With the largest int in place of 6, the bright part may take all the kept words. The dim
        // part is then the ellipsis alone, so both forms are accepted.
        const CaptionFit two = fitCaptionTwoLines(text, std::numeric_limits<int>::max(), 420 - 36);
        QVERIFY(two.dim.startsWith(QStringLiteral("\u2026")));
        QVERIFY(two.dim.endsWith(QLatin1Char(' ')) || two.dim == QStringLiteral("\u2026"));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestDictationLook)
#include "tst_dictationlook.moc"
