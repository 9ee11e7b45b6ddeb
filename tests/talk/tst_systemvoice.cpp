/*
 * Checks which installed voice is picked for a line of text and pins the waiting times and reveal
 * steps worked out for spoken text. Two table-driven tests each pair a _data slot, which fills the
 * rows, with a slot of the same name that QTest runs once per row. The third test compares fixed
 * figures. Nothing is spoken here, so the test runs without a GUI.
 */
#include "talk/SpokenTiming.h"
#include "talk/SystemVoiceChoice.h"

#include <QTest>

using namespace vimsel;
using Voice = SystemVoiceChoice::Voice;

class SystemVoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dominantLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language"); // empty: none
        // Plain German, yet no language is expected: 11 characters are too few to judge by.
        QTest::newRow("11 characters") << "Guten Tag!!" << "";
        QTest::newRow("German") << "Das Wetter ist heute sehr schön und wir gehen in den Park." << "de";
        QTest::newRow("English") << "The weather is lovely today, so we are going to the park." << "en";
        QTest::newRow("Portuguese") << "O tempo está muito bom hoje e vamos ao parque com as crianças." << "pt";
        // At 17 characters this is longer than the first row, but it has no letters to tell a
        // language from.
        QTest::newRow("numbers only") << "12345 67890 12345" << "";
    }

    void dominantLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QCOMPARE(SystemVoiceChoice::dominantLanguage(text).value_or(QString()), language);
    }

    void voices_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("voice");
        const QString german = QStringLiteral("Das Wetter ist heute sehr schön und wir gehen in den Park.");
        QTest::newRow("system voice for English") << "en_US" << "The weather is lovely today in the park." << "us";
        QTest::newRow("short line keeps the system voice") << "en_US" << "Hallo!" << "us";
        QTest::newRow("German line, best German priority") << "en_US" << german << "de-best";
        // No voice is listed for fr-CA, so the region is dropped and "fr" matches.
        QTest::newRow("system language without its region") << "fr_CA" << "Short." << "fr";
        // The list has no Italian voice, so the choice falls back to the system language rather
        // than to nothing.
        QTest::newRow("no voice for the language") << "en_US" << "Il tempo è bellissimo oggi e andiamo al parco insieme."
                                                   << "us";
    }

    void voices()
    {
        QFETCH(QString, system);
        QFETCH(QString, text);
        QFETCH(QString, voice);
        // The last number is a priority and the lower one wins: "us" (1) beats "us2" (5). "de-low"
        // comes before "de-best", so simply taking the first German voice would fail.
        const QList<Voice> installed = {
            {"en", "English", "en", 2},       {"us", "American", "en-us", 1}, {"us2", "American 2", "en-us", 5},
            {"de-low", "German 2", "de", 5},  {"de-best", "German", "de", 1}, {"fr", "French", "fr", 5},
        };
        const SystemVoiceChoice choice(installed, system);
        const auto chosen = choice.voiceFor(text);
        QVERIFY(chosen);
        QCOMPARE(chosen->identifier, voice);
    }

    void timings()
    {
        using namespace spokenTiming;
        QCOMPARE(wordCount(QStringLiteral("  two   words ")), 2);
        // Only spaces part words; a tab or a line break does not.
        QCOMPARE(wordCount(QStringLiteral("tab\tand\nbreak")), 1);
        QCOMPARE(quietWait(2), 3.0);
        QCOMPARE(quietWait(40), 12.0);
        // QCOMPARE allows a tiny relative error for doubles, so 4.4 need not match to the last
        // bit.
        QCOMPARE(quietWait(10), 4.4);
        QCOMPARE(spokenWaitLimit(10), 10.0);
        const RevealPlan plan = revealPlan(2, 11);
        QCOMPARE(plan.total, 2.0);
        QCOMPARE(plan.steps, 3);
        QCOMPARE(revealPlan(100, 2).total, 10.0);
        QCOMPARE(revealPlan(1, 2).steps, 1);
    }
};

QTEST_GUILESS_MAIN(SystemVoiceTest)
#include "tst_systemvoice.moc"
