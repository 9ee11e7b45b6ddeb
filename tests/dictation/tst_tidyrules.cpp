/*
 * Checks the rules that turn a raw dictation into finished text, each fed with short strings and
 * compared with the exact result. The tidying, spacing and capital rules are plain functions from
 * text to text, so no test depends on another or on their order. Vocabulary replaces misheard
 * words with stored terms. Snippets take two steps: mark() puts numbered markers where triggers
 * were spoken and keeps their texts aside, and expanded() puts those texts back in place of the
 * markers.
 */
#include "dictation/BasicTidy.h"
#include "dictation/SnippetMarking.h"
#include "dictation/Vocabulary.h"

#include <QTest>

using namespace vimsel;

// The style column is stored and fetched by its meta type. The macro specializes a Qt template, so
// it has to stay outside every namespace.
Q_DECLARE_METATYPE(vimsel::WritingStyle)

namespace {

// Builds an entry with the other fields at their defaults. soundsLike is one string that holds
// several variants separated by commas.
VocabEntry entry(const QString& term, const QString& soundsLike = {})
{
    VocabEntry e;
    e.term = term;
    e.soundsLike = soundsLike;
    return e;
}

Snippet snippet(const QString& trigger, const QString& expansion)
{
    Snippet s;
    s.trigger = trigger;
    s.expansion = expansion;
    return s;
}

} // namespace

// Qt Test finds the slots by name and calls a test once for each row of the slot with the same
// name plus _data. Rename such a pair together, or the test runs without its rows and QFETCH
// fails.
class TidyRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tidiesDictations_data()
    {
        QTest::addColumn<QString>("dictated");
        QTest::addColumn<WritingStyle>("style");
        QTest::addColumn<QString>("expected");
        const auto casual = WritingStyle::casual;
        const auto formal = WritingStyle::formal;
        const auto veryCasual = WritingStyle::veryCasual;
        // A repeat counts across a comma too: "um" goes, "I I" becomes "I", and "think, think"
        // becomes one "think" without the comma.
        QTest::newRow("fillers and repeats") << "um so I I think, think we should" << casual << "So I think we should.";
        QTest::newRow("question") << "what time is it" << formal << "What time is it?";
        // The question word has to open the sentence. Here "what" stands third, so the text gets a
        // period.
        QTest::newRow("question word not first") << "tell me what time it is" << formal << "Tell me what time it is.";
        // The last dot of "p.m." would otherwise end a sentence and turn "tomorrow" into
        // "Tomorrow".
        QTest::newRow("abbreviation keeps lower case") << "meet at 5 p.m. tomorrow" << casual
                                                       << "Meet at 5 p.m. tomorrow.";
        QTest::newRow("second sentence") << "it works. then we go" << casual << "It works. Then we go.";
        // "I" keeps its capital here, while the next row shows another first word, "So", being
        // lowered. Only a single final period is dropped; three dots stay.
        QTest::newRow("very casual drops the period") << "I think I'm done." << veryCasual << "I think I'm done";
        QTest::newRow("very casual keeps an ellipsis") << "So I think..." << veryCasual << "so I think...";
        QTest::newRow("ends in a bracket") << "see the list (below)" << formal << "See the list (below)";
        QTest::newRow("new line") << "first new line second" << casual << "First\nSecond.";
        // The period dictated after the command is swallowed with it; left in, it would open the
        // new paragraph as ". Second".
        QTest::newRow("new paragraph takes its period") << "first new paragraph. second" << casual
                                                        << "First\n\nSecond.";
        // Only the sentence that ends the text gets an end mark chosen for it. "is it late." keeps
        // the period it came with, though it starts like a question.
        QTest::newRow("only the last sentence's first word") << "is it late. we go now" << casual
                                                             << "Is it late. We go now.";
        QTest::newRow("last sentence is a question") << "we go now. is it late" << casual
                                                     << "We go now. Is it late?";
        // Marks are put in before capitals are set, or at least with the same effect: "yes"
        // follows the new question mark and becomes "Yes". The text then ends in "!", so no period
        // is added.
        QTest::newRow("spoken marks") << "wait comma really question mark yes exclamation point" << casual
                                      << "Wait, really? Yes!";
        QTest::newRow("number starts a sentence") << "done. 5 apples left" << casual << "Done. 5 apples left.";
        // The capital skips the opening quote and lands on the first letter. A closing quote at
        // the end keeps a period from being added, as the bracket does above.
        QTest::newRow("quote keeps the capital due") << "\"hello there\"" << casual << "\"Hello there\"";
        QTest::newRow("uh-huh leaves its tail") << "uh-huh okay" << casual << "-Huh okay.";
        QTest::newRow("empty") << "" << casual << "";
        // The comma and period left behind by the fillers go as well, and an empty result gets no
        // period of its own.
        QTest::newRow("only fillers") << "um, uh." << casual << "";
    }

    void tidiesDictations()
    {
        QFETCH(QString, dictated);
        QFETCH(WritingStyle, style);
        QFETCH(QString, expected);
        QCOMPARE(basicTidy(dictated, style, {}), expected);
    }

    void fixesSpacing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs of spaces and tabs") << "a  \t b" << "a b";
        QTest::newRow("space before punctuation") << "yes , no ." << "yes, no.";
        QTest::newRow("space after comma before letter") << "a,b;c:d" << "a, b; c: d";
        // The guard for the row above: adding a space before digits too would make this "1, 000".
        QTest::newRow("no space added before digit") << "1,000" << "1,000";
        QTest::newRow("repeated commas") << "a,,, b" << "a, b";
        QTest::newRow("around line breaks") << "a \n  b" << "a\nb";
        QTest::newRow("leading punctuation") << " ,. hello" << "hello";
    }

    void fixesSpacing()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(vimsel::fixSpacing(text), expected);
    }

    void capitalizesSentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after end marks") << "a. b! c? d" << "A. B! C? D";
        QTest::newRow("after a line break") << "a\n\nb" << "A\n\nB";
        // A bracket passes the capital on to the letter behind it, but in the next row the digit
        // uses it up, so "b" after "3" stays small.
        QTest::newRow("line break then bracket") << "a\n(b)" << "A\n(B)";
        QTest::newRow("line break then digit") << "a\n3 b" << "A\n3 b";
        QTest::newRow("abbreviation") << "see dr. who" << "See dr. who";
        // A mark ends a sentence only with space after it, so "g" and "x" stay small. The "E" is
        // raised because it starts the text.
        QTest::newRow("no space after the mark") << "e.g.x" << "E.g.x";
        QTest::newRow("accented") << "élan. ça va" << "Élan. Ça va";
    }

    void capitalizesSentences()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(vimsel::capitalizeSentences(text), expected);
    }

    void detectsAbbreviations()
    {
        // Capitals and trailing spaces or tabs don't matter, but a line break after the dot does:
        // with "\n" the same kind of text no longer counts as ending in an abbreviation.
        QVERIFY(endsWithAbbreviation(QStringLiteral("at 5 P.M. \t")));
        QVERIFY(endsWithAbbreviation(QStringLiteral("Mrs.")));
        QVERIFY(!endsWithAbbreviation(QStringLiteral("Mrs.\n")));
        QVERIFY(!endsWithAbbreviation(QStringLiteral("the end.")));
        // These sizes pin the word lists, so a word added or removed there needs the number
        // changed here.
        QCOMPARE(questionWords().size(), 23);
        QCOMPARE(spokenPunctuation().size(), 7);
    }

    void appliesVocabulary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variants in any capitals") << "deploy on Cooper Nettys and CUBE"
                                                  << "deploy on Kubernetes and Kubernetes";
        QTest::newRow("third variant") << "eighties cluster" << "Kubernetes cluster";
        // A variant matches whole words only; otherwise this would become "Kubernetesburg".
        QTest::newRow("not inside a longer word") << "cooper nettysburg" << "cooper nettysburg";
        QTest::newRow("term takes stored capitals") << "KUBERNETES rocks" << "Kubernetes rocks";
        QTest::newRow("next to punctuation") << "(cube)." << "(Kubernetes).";
    }

    void appliesVocabulary()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // One entry serves all the rows. Its list has a space after the first comma and an empty
        // item before "eighties", and the "third variant" row proves that the item behind the gap
        // is still found.
        const QList<VocabEntry> vocabulary{entry(QStringLiteral("Kubernetes"), QStringLiteral("cooper nettys, cube,,eighties"))};
        QCOMPARE(applyVocabulary(text, vocabulary), expected);
    }

    void insertsTermsLiterally()
    {
        // Terms go in as plain text: "$1" and "\1" must not be read as references to a matched
        // group. The first term loses its outer spaces, the blank term replaces nothing, so
        // "anything" stays, and "iPhone" with only blank variants still corrects its own capitals.
        const QList<VocabEntry> vocabulary{
            entry(QStringLiteral(" US$1 \\1 "), QStringLiteral("one dollar")),
            entry(QStringLiteral(" \t"), QStringLiteral("anything")),
            entry(QStringLiteral("iPhone"), QStringLiteral(" , ")),
            entry(QStringLiteral("C++"), QStringLiteral("c plus plus")),
        };
        QCOMPARE(applyVocabulary(QStringLiteral("pay one dollar for an IPHONE in c plus plus anything"), vocabulary),
                 QStringLiteral("pay US$1 \\1 for an iPhone in C++ anything"));
    }

    void marksSnippets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("markers");
        // "address" comes first in the list and matches here too, but the longer "My Address"
        // wins, so "my" is not left over.
        QTest::newRow("longer trigger first") << "send my address" << "send ⟦1⟧" << 1;
        QTest::newRow("hyphen and comma") << "thanks Sign-off, bye" << "thanks ⟦1⟧, bye" << 1;
        QTest::newRow("comma between words") << "sign, off" << "⟦1⟧" << 1;
        // The letters of "sign off" do occur in "design offer", but not at word boundaries.
        QTest::newRow("not inside a word") << "a design offer" << "a design offer" << 0;
        QTest::newRow("two snippets") << "my address then sign off" << "⟦1⟧ then ⟦2⟧" << 2;
        QTest::newRow("every match gets the marker") << "address and address" << "⟦1⟧ and ⟦1⟧" << 1;
    }

    void marksSnippets()
    {
        QFETCH(QString, text);
        QFETCH(QString, marked);
        QFETCH(int, markers);
        // "?!" contains no word to listen for. A pattern built from it that matched nothing but
        // gaps would raise the marker counts, for example the 0 expected for "a design offer".
        const QList<Snippet> snippets{
            snippet(QStringLiteral("address"), QStringLiteral("1 Main St")),
            snippet(QStringLiteral("sign off"), QStringLiteral("Best, Ann")),
            snippet(QStringLiteral("My Address"), QStringLiteral("2 High St")),
            snippet(QStringLiteral("?!"), QStringLiteral("no words")),
            snippet(QStringLiteral("empty"), QString()),
        };
        const SnippetMarking marking = SnippetMarking::mark(text, snippets);
        QCOMPARE(marking.text, marked);
        // One expansion is kept per snippet found, not per match: "address and address" has two
        // markers but one text.
        QCOMPARE(marking.expansions.size(), markers);
    }

    void expandsMarkersAsStored()
    {
        // Numbers follow trigger length, not place in the text: "card" gets 1 and "sig" gets 2
        // although "sig" is spoken first. The text for "sig" itself contains "⟦2⟧", which must
        // survive, so inserted text may not be searched for markers again.
        const SnippetMarking marking = SnippetMarking::mark(
            QStringLiteral("sig. and card"),
            {snippet(QStringLiteral("sig"), QStringLiteral("Cost: $1 ⟦2⟧")), snippet(QStringLiteral("card"), QStringLiteral("\\1"))});
        QCOMPARE(marking.text, QStringLiteral("⟦2⟧. and ⟦1⟧"));
        QCOMPARE(marking.expanded(marking.text), QStringLiteral("Cost: $1 ⟦2⟧. and \\1"));
        // The order of the markers may change, but losing one is noticed.
        QVERIFY(marking.keepsEveryMarker(QStringLiteral("⟦2⟧ x ⟦1⟧")));
        QVERIFY(!marking.keepsEveryMarker(QStringLiteral("⟦1⟧ only")));
    }

    void findsMarkerOnlyTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("trigger and a period") << "⟦1⟧." << true << "⟦1⟧";
        QTest::newRow("two with punctuation") << " ,⟦1⟧ ⟦2⟧!\n" << true << "⟦1⟧ ⟦2⟧";
        // Trimming cuts everything outside the first and last marker, words included, so it keeps
        // the whole meaning only where onlySnippetMarkers() is true.
        QTest::newRow("words left") << "⟦1⟧ thanks" << false << "⟦1⟧";
        // True does not promise a marker: blank text passes as well and trims to nothing.
        QTest::newRow("nothing") << "  " << true << "";
    }

    void findsMarkerOnlyTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, only);
        QFETCH(QString, trimmed);
        QCOMPARE(onlySnippetMarkers(text), only);
        QCOMPARE(SnippetMarking::trimmedToMarkers(text), trimmed);
    }

    // The whole path for a dictation that is just a trigger: "My address." becomes "⟦1⟧.", is
    // trimmed to "⟦1⟧" and expands to "2 High St". Without the trim the period would follow the
    // address.
    void onlyATriggerLeavesOnlyAMarker()
    {
        const SnippetMarking marking =
            SnippetMarking::mark(QStringLiteral("My address."), {snippet(QStringLiteral("my address"), QStringLiteral("2 High St"))});
        QVERIFY(onlySnippetMarkers(marking.text));
        QCOMPARE(marking.expanded(SnippetMarking::trimmedToMarkers(marking.text)), QStringLiteral("2 High St"));
    }
};

// No window is used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TidyRulesTest)
#include "tst_tidyrules.moc"
