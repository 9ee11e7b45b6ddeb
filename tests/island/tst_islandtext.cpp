/*
 * Feeds fixed strings and small structs to the IslandText functions and compares the wording,
 * kinds and line heights they return. Most slots come in pairs: Qt Test calls the one ending in
 * _data to fill a table, then runs its partner once for each row, where QFETCH reads the cells by
 * column name. The other slots compare a few inputs directly. Rows share nothing while they run,
 * but a table may build its rows from one variable that changes on the way down, so row order can
 * matter there.
 */
#include "island/IslandText.h"
#include "jobs/api/JobSnapshot.h"
#include "kit/BrandFonts.h"
#include "talk/api/GuideCard.h"

#include <QTest>

using namespace vimsel;

// QTest::addColumn and QFETCH store and check cells through the meta-type system, which these
// declarations tell about the types. The macro belongs at global scope, so the using directive has
// to come before it for the short names to resolve.
Q_DECLARE_METATYPE(IslandText::ProgressKind)
Q_DECLARE_METATYPE(TalkNote::Kind)
Q_DECLARE_METATYPE(GuideCard)

namespace {

// Single spaces between the copies give the layout places to wrap: "ab" three times becomes "ab ab
// ab".
QString repeated(const QString& word, int times)
{
    QStringList words;
    for (int i = 0; i < times; ++i)
        words << word;
    return words.join(QLatin1Char(' '));
}

} // namespace

class TestIslandText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them if it fails. Line heights
    // depend on font metrics, so the fonts have to be registered before any text is measured.
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }

    void progressLines_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<IslandText::ProgressKind>("kind");
        using K = IslandText::ProgressKind;
        QTest::newRow("web, trimmed") << "  Searching the web: best pizza  " << "Searching the web for best pizza" << K::web;
        // The app is the part before the first separator, so drive_files.search becomes Drive.
        // U+2068 and U+2069 isolate the name, which keeps its writing direction from reordering
        // the words around it.
        QTest::newRow("connected app") << "Using connected apps: drive_files.search" << "Using \u2068Drive\u2069" << K::app;
        QTest::newRow("unknown app") << "Using connected apps: ?" << "Using \u2068a connected app\u2069" << K::app;
        QTest::newRow("tool failed") << "chat: post didn't work" << "\u2068Chat\u2069 didn't respond. Trying another way." << K::app;
        // Here the words before the colon are the generic "connected apps", so the name comes from
        // after it: notes-search gives Notes. In the row above, the part before the colon is
        // itself the name.
        QTest::newRow("connector failed") << "connected apps: notes-search didn't work"
                                          << "\u2068Notes\u2069 didn't respond. Trying another way." << K::app;
        // With no colon there is no name to pick out, so the failure wording is not applied and
        // the line passes through as other.
        QTest::newRow("failed without colon goes on") << "Using mail didn't work" << "Using mail didn't work" << K::other;
        QTest::newRow("using a tool") << "Using mail: send" << "Using mail" << K::app;
        QTest::newRow("using without colon") << "Using things" << "Using things" << K::other;
        QTest::newRow("checking") << "Checking connectors now" << "Checking your connected apps" << K::app;
        QTest::newRow("screen step") << "Waiting for a screen step…" << "Waiting for a step on your screen" << K::other;
        QTest::newRow("no files") << "Nothing in output/ yet" << "No files yet. Carrying on." << K::file;
        QTest::newRow("waiting") << "Waiting for your answer (2)" << "Waiting for your answer" << K::waiting;
        // Only the file name survives; the folders before it and the arguments after it are
        // dropped.
        QTest::newRow("script") << "Running ./tools/fetch.sh --all" << "Running a script: \u2068fetch.sh\u2069" << K::script;
        // The interpreter, the quotes and the shell text after the semicolon all fall away. The
        // extension is recognised in capitals too, and the name keeps its own case.
        QTest::newRow("quoted script") << "Running python3 \"x/Run.PY\";echo" << "Running a script: \u2068Run.PY\u2069" << K::script;
        // U+202E would make the characters after it display right to left, so a name could read as
        // something else. The expected text has lost it, and the isolates still surround what is
        // left.
        QTest::newRow("a script named to reorder the line") << QStringLiteral("Running ./x/\u202Ehs.evil.sh")
                                                            << QStringLiteral("Running a script: \u2068hs.evil.sh\u2069") << K::script;
        // A command that names no script gets a generic line, so its arguments do not reach the
        // screen.
        QTest::newRow("command") << "Running ls -la" << "Running a command" << K::script;
        QTest::newRow("parenthesised") << "Running (true)" << "Running a command" << K::script;
        QTest::newRow("bare word") << "Running" << "Running" << K::other;
        // Trailing dots go, but the colon after "Finished" stays, unlike the web row where it
        // turns into "for".
        QTest::newRow("finished keeps prefix") << "Finished: wrote the report..." << "Finished: wrote the report" << K::finished;
        QTest::newRow("thinking") << "Thinking…" << "Thinking" << K::other;
    }
    void progressLines()
    {
        QFETCH(QString, raw);
        QFETCH(QString, text);
        QFETCH(IslandText::ProgressKind, kind);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(IslandText::progress(raw), (IslandText::Progress{text, kind}));
    }

    void clipping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipped");
        const QString seventyNine = QString(79, QLatin1Char('a'));
        QTest::newRow("79 kept") << seventyNine << seventyNine;
        // 50 + 1 + 29 is exactly 80 characters, and that is already cut, so with a limit of 80 the
        // longest text kept whole is 79.
        const QString spaced = QString(50, QLatin1Char('b')) + QLatin1Char(' ') + QString(29, QLatin1Char('c'));
        QTest::newRow("80 cut at the space") << spaced << QString(50, QLatin1Char('b'));
        const QString word = QString(120, QLatin1Char('d'));
        QTest::newRow("one long word") << word << QString(80, QLatin1Char('d'));
        // The only space is at index 10, and cutting there would throw away most of the line. The
        // cut is made at 80 instead, leaving ten e, the space and 69 f.
        const QString early = QString(10, QLatin1Char('e')) + QLatin1Char(' ') + QString(90, QLatin1Char('f'));
        QTest::newRow("space too early") << early << early.left(80);
        // The text has 103 characters and its last space is at index 42. Cutting there leaves a
        // space and a dash at the end, which must go too, so only the 40 g remain.
        QTest::newRow("separators trimmed") << QString(40, QLatin1Char('g')) + QStringLiteral(" - ") + QString(60, QLatin1Char('h'))
                                            << QString(40, QLatin1Char('g'));
        // A family emoji is one character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // Each family takes 8 UTF-16 units, three surrogate pairs and two joiners, so 79 of them
        // make 632 units. Counting units instead of graphemes would cut this text.
        QString emoji;
        for (int i = 0; i < 79; ++i)
            emoji += family;
        QTest::newRow("graphemes counted") << emoji << emoji;
    }
    void clipping()
    {
        QFETCH(QString, text);
        QFETCH(QString, clipped);
        QCOMPARE(IslandText::clip(text, 80), clipped);
    }

    void appNames_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");
        // A name all in capitals is lowered after its first letter, while a mixed one such as
        // gDrive keeps its inner capital and only has the first letter raised.
        QTest::newRow("acronym") << "MAIL" << "Mail";
        QTest::newRow("lower") << "notes" << "Notes";
        QTest::newRow("mixed") << "gDrive" << "GDrive";
        // Leading separators are skipped, and the next one after the name ends it.
        QTest::newRow("separators") << "--drive/files" << "Drive";
        QTest::newRow("empty") << "" << "a connected app";
        QTest::newRow("question") << "?" << "a connected app";
        QTest::newRow("digits") << "365-mail" << "365";
    }
    void appNames()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, name);
        QCOMPARE(IslandText::appName(identifier), name);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("showSpeaking");
        QTest::addColumn<TalkNote::Kind>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        using K = TalkNote::Kind;
        // A null string stands for "no value" in the word, label and text columns; notes() turns
        // it into nullopt. An empty but non-null string would count as a value there.
        const QString none;
        QTest::newRow("inserted") << "Draft inserted into Mail" << true << K::inserted << "Inserted" << none << QStringList() << none;
        // The shortcut moves out of the sentence into the key list, so the text must no longer
        // mention it.
        QTest::newRow("copied") << "It's on your clipboard – press Ctrl+V where it goes." << true << K::copied << "Copied" << none
                                << QStringList{"Ctrl", "V"} << "It's on your clipboard – paste it where it goes.";
        QTest::newRow("copied to is not") << "Copied to your clipboard" << false << K::plain << none << none << QStringList()
                                          << "Copied to your clipboard";
        QTest::newRow("memory") << "Got it. I'll remember that." << true << K::memory << "Memory" << none << QStringList()
                                << "Got it. I'll remember that.";
        QTest::newRow("started") << "Working on “the report”. Hover the notch to watch it." << true << K::started << "Started"
                                 << none << QStringList() << "Working on “the report”. Rest on the notch to watch it.";
        // The phrase is matched without regard to case, yet the text keeps its capitals. Trouble
        // notes fill the label and leave the word unset.
        QTest::newRow("didn't catch") << "Sorry, I DIDN'T CATCH that" << true << K::trouble << none << "Didn't catch it"
                                      << QStringList() << "Sorry, I DIDN'T CATCH that";
        QTest::newRow("screen") << "Vimsel needs Screen Recording to see." << true << K::trouble << none << "Can't see it"
                                << QStringList() << "Vimsel needs Screen Recording to see.";
        QTest::newRow("try again") << "That took too long. Try asking again." << true << K::trouble << none << "Didn't work"
                                   << QStringList() << "That took too long. Try asking again.";
        QTest::newRow("said") << "Paris is the capital." << true << K::said << "Speaking" << none << QStringList()
                              << "Paris is the capital.";
        // Same message as the row above; only showSpeaking differs, and that alone decides between
        // said and plain.
        QTest::newRow("plain when not speaking") << "Paris is the capital." << false << K::plain << none << none
                                                 << QStringList() << "Paris is the capital.";
        // This row and the two after it pass true and still expect plain, because status lines and
        // hints are not spoken replies.
        QTest::newRow("ready is plain") << "Vimsel is ready" << true << K::plain << none << none << QStringList()
                                        << "Vimsel is ready";
        QTest::newRow("last is plain") << "Last: hello" << true << K::plain << none << none << QStringList() << "Last: hello";
        QTest::newRow("hint is plain") << "Hold Ctrl to talk" << true << K::plain << none << none << QStringList()
                                       << "Hold Ctrl to talk";
    }
    void notes()
    {
        QFETCH(QString, message);
        QFETCH(bool, showSpeaking);
        QFETCH(TalkNote::Kind, kind);
        QFETCH(QString, word);
        QFETCH(QString, label);
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        const auto opt = [](const QString& s) { return s.isNull() ? std::nullopt : std::optional(s); };
        QCOMPARE(IslandText::note(message, showSpeaking), (TalkNote{kind, opt(word), opt(label), keys, opt(text)}));
    }

    void countdowns()
    {
        // The result pairs the digits, kept as text, with the words after the ellipsis. Both the
        // single ellipsis character and three dots are accepted, and the number may have two
        // digits.
        QCOMPARE(IslandText::countdown(QStringLiteral("Starting in 3… Say hello")),
                 std::optional(std::pair(QStringLiteral("3"), QStringLiteral("Say hello"))));
        QCOMPARE(IslandText::countdown(QStringLiteral("Starting in 10... Go")),
                 std::optional(std::pair(QStringLiteral("10"), QStringLiteral("Go"))));
        // Both parts are required: this line has the opening words but no number, the next a
        // number without them.
        QCOMPARE(IslandText::countdown(QStringLiteral("Starting in soon")), std::nullopt);
        QCOMPARE(IslandText::countdown(QStringLiteral("Step 3")), std::nullopt);
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("result");
        // A spaced dash becomes a full stop and the part after it gets a capital, but the first
        // part keeps its lower-case start.
        QTest::newRow("dash") << "waiting for you – say it again" << "waiting for you. Say it again.";
        QTest::newRow("ended") << "Done." << "Done.";
        QTest::newRow("two parts") << "Copied – paste it" << "Copied. Paste it.";
        QTest::newRow("empty") << "  " << "";
        QTest::newRow("colon kept") << "Next:" << "Next:";
    }
    void sentences()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, result);
        QCOMPARE(IslandText::sentences(phrase), result);
    }

    void guideWords_data()
    {
        QTest::addColumn<GuideCard>("card");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("headline");
        // One card is changed from row to row. Each row stores a copy, so earlier rows keep their
        // values, while later ones inherit everything set above them; moving a row changes what it
        // tests.
        GuideCard card;
        card.task = QStringLiteral("Crop a photo");
        card.number = 2;
        QTest::newRow("no total") << card << "Step 2" << "Crop a photo";
        card.total = 5;
        QTest::newRow("about") << card << "Step 2 · about 5" << "Crop a photo";
        card.replaying = true;
        QTest::newRow("replaying") << card << "Step 2 of 5" << "Crop a photo";
        // The count comes from number, not total: the card still has a total of 5, but the
        // headline says 2 steps.
        card.finished = true;
        QTest::newRow("finished") << card << "Done" << "Crop a photo · 2 steps";
        card.number = 1;
        QTest::newRow("one step") << card << "Done" << "Crop a photo · 1 step";
        // The card is still finished here, so this proves that a problem takes precedence over
        // Done.
        card.problem = QStringLiteral("Lost the window");
        QTest::newRow("problem wins") << card << "Paused" << "Crop a photo · step 1";
    }
    void guideWords()
    {
        QFETCH(GuideCard, card);
        QFETCH(QString, label);
        QFETCH(QString, headline);
        QCOMPARE(IslandText::stepLabel(card), label);
        QCOMPARE(IslandText::headline(card), headline);
    }

    void jobLines()
    {
        JobSnapshot job;
        job.title = QStringLiteral("Report");
        // No question count has been set yet, and the line still starts at question 1.
        QCOMPARE(IslandText::jobLine(job, IslandText::ProgressKind::waiting), QStringLiteral("\u2068Report\u2069 · question 1 of 3"));
        job.questionsAsked = 2;
        QCOMPARE(IslandText::jobLine(job, IslandText::ProgressKind::waiting), QStringLiteral("\u2068Report\u2069 · question 2 of 3"));
        // Two questions are on record, but the count appears only while the job is waiting.
        QCOMPARE(IslandText::jobLine(job, IslandText::ProgressKind::web), QStringLiteral("\u2068Report\u2069"));
        // One of the two steps is completed, which gives "1 of 2".
        job.steps = {{QStringLiteral("a"), QStringLiteral("completed")}, {QStringLiteral("b"), QStringLiteral("pending")}};
        QCOMPARE(IslandText::jobLine(job, IslandText::ProgressKind::other), QStringLiteral("\u2068Report\u2069 · 1 of 2"));
    }

    void lineHeights()
    {
        // A missing text still reserves the height of one line, although lines() below reports 0
        // for it.
        QCOMPARE(IslandText::lineHeight(QString()), 16.0);
        QCOMPARE(IslandText::lineHeight(QStringLiteral("Tell me when it's done, or press Next.")), 16.0);
        // Forty words make 359 characters, and the expected height is just twice that of a single
        // line.
        QCOMPARE(IslandText::lineHeight(repeated(QStringLiteral("wrapping"), 40)), 32.0);
        QCOMPARE(IslandText::lines(QString(), 14, FontWeight::Medium, 378), 0);
    }
};

// The macro creates the application object before any slot runs. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIslandText)
#include "tst_islandtext.moc"
