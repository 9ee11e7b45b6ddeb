/*
 * Checks the text rules of the jobs code against tables of input and expected result, from the
 * wording of a screen step to the line a job leaves in the work log. Qt Test runs a slot once for
 * each row its _data partner adds, and QFETCH and QTEST find the row's cells by column name and
 * type. A column renamed or retyped in one slot must therefore change in the other as well. The
 * class has no fields, so no state passes from one row to the next.
 */
#include "jobs/Checklist.h"
#include "jobs/LearnedNotes.h"
#include "jobs/RunEnd.h"
#include "jobs/ScreenStepCardLook.h"
#include "jobs/ScreenStepPayload.h"
#include "jobs/WorkLog.h"

#include <QTest>

using namespace vimsel;

using Steps = QList<Job::Step>;

class TstJobRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void riskySteps_data();
    void riskySteps();
    void appNames_data();
    void appNames();
    void screenStepFiles_data();
    void screenStepFiles();
    void checklists_data();
    void checklists();
    void learnedLines_data();
    void learnedLines();
    void firstSentence_data();
    void firstSentence();
    void deliverableBriefs_data();
    void deliverableBriefs();
    void endsWithQuestion_data();
    void endsWithQuestion();
    void outputNames();
    void workLogLines_data();
    void workLogLines();
};

void TstJobRules::riskySteps_data()
{
    QTest::addColumn<QString>("ask");
    QTest::addColumn<bool>("risky");
    // The hyphen has to end a word here, so that "sign-in" is judged like the two words "sign in".
    QTest::newRow("hyphen splits sign-in") << "Click sign-in at the top" << true;
    QTest::newRow("send in an app") << "In Mail, click Send" << true;
    QTest::newRow("plain step") << "Click Continue" << false;
    QTest::newRow("log in phrase") << "Please log in to the portal" << true;
    // Two blanks stand inside the phrase, so comparing with a literal "check out" would miss it.
    QTest::newRow("check out phrase") << "Check  out\nthe cart" << true;
    QTest::newRow("digits split words") << "Press 2delete" << true;
    QTest::newRow("capitals") << "UPLOAD the file" << true;
    // "sender" contains "send", so a plain substring search would wrongly flag this step.
    QTest::newRow("word inside another") << "Open the sender list" << false;
    QTest::newRow("phrase needs its words") << "Open the login page" << true;
    QTest::newRow("turn off") << "Turn off the banner" << true;
    // Together with the row above, this shows that "turn" alone is harmless and the word after it
    // decides.
    QTest::newRow("turn on") << "Turn on the banner" << false;
}

void TstJobRules::riskySteps()
{
    QFETCH(QString, ask);
    // QTEST reads the expected value from the "risky" column itself, which is why only the ask is
    // fetched.
    QTEST(isRiskyScreenStep(ask), "risky");
}

void TstJobRules::appNames_data()
{
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("name");
    QTest::newRow("two words") << "In Web Atlas, open the page" << "Web Atlas";
    QTest::newRow("the app") << "In the app, press OK" << "the app";
    QTest::newRow("settings") << "  In System Settings, open Privacy" << "System Settings";
    // The text does start with the letters "In" and has a comma, so without a word end after them
    // "side Mail" would pass as the name.
    QTest::newRow("no In at the start") << "Inside Mail, press Send" << "";
    QTest::newRow("no comma") << "In Mail press Send" << "";
    QTest::newRow("four words") << "In A B C D, press" << "";
    QTest::newRow("odd character") << "In Mail/Web, press" << "";
    QTest::newRow("dots and hyphens") << "In Foo-Bar 2.0, press" << "Foo-Bar 2.0";
    // One word of plain letters, so nothing but its length can rule it out.
    QTest::newRow("31 characters") << QStringLiteral("In ") + QString(31, u'a') + QStringLiteral(", go") << "";
}

void TstJobRules::appNames()
{
    QFETCH(QString, ask);
    QFETCH(QString, name);
    // A missing name is turned into an empty string, so the rows with an empty name expect no
    // match.
    QCOMPARE(ScreenStepCardLook::appName(ask).value_or(QString()), name);
}

void TstJobRules::screenStepFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("why");
    // The line break with its blank, the double blank and the tab each become one blank, the ends
    // are trimmed, and the unknown key "x" does no harm.
    QTest::newRow("collapsed") << QByteArray(R"({"ask":" Open\n the  Atlas window ","why":"to\tread","x":1})")
                               << "Open the Atlas window" << "to read";
    QTest::newRow("ask of blanks") << QByteArray(R"({"ask":" \n ","why":""})") << "" << "";
    // The why key must be present even though it may be empty: the last row has an empty why and
    // still decodes.
    QTest::newRow("no why") << QByteArray(R"({"ask":"Click"})") << "" << "";
    QTest::newRow("number why") << QByteArray(R"({"ask":"Click","why":3})") << "" << "";
    QTest::newRow("array") << QByteArray(R"([{"ask":"Click","why":""}])") << "" << "";
    // Text that is too long is shortened, not refused: 500 letters go in and the first 400 come
    // out.
    QTest::newRow("cut to 400") << (QByteArray(R"({"ask":")") + QByteArray(500, 'a') + R"(","why":""})")
                                << QString(400, u'a') << "";
}

void TstJobRules::screenStepFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ask);
    QFETCH(QString, why);
    const auto payload = ScreenStepPayload::decode(bytes);
    // A refused file is compared as an empty ask and why, which is how the four refusal rows above
    // are written.
    QCOMPARE(payload ? payload->ask : QString(), ask);
    QCOMPARE(payload ? payload->why : QString(), why);
}

void TstJobRules::checklists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Steps>("steps");
    const QString done = QStringLiteral("completed");
    const QString doing = QStringLiteral("in_progress");
    const QString pending = QStringLiteral("pending");
    // Only a checked item is completed. The first open one, "Draft the report", counts as in
    // progress and the open one after it as pending.
    QTest::newRow("plan") << QByteArray("# Plan\n- [x] Collect the sources\n- [ ] Draft the report\n* [ ] Send it\n")
                          << Steps{{"Collect the sources", done}, {"Draft the report", doing}, {"Send it", pending}};
    // Half is the first item that isn't done, so it is in progress, and Later is pending. The tab
    // before the dash and the blanks after Big are dropped.
    QTest::newRow("marks") << QByteArray("\t- [X] Big  \n- [/] Half\n- [-] Later")
                           << Steps{{"Big", done}, {"Half", doing}, {"Later", pending}};
    // The first line has a mark but no text and gives no step, while a single letter is text
    // enough.
    QTest::newRow("too short and one letter") << QByteArray("- [x]\n- [ ] A\n") << Steps{{"A", doing}};
    // Six characters are cut off the front whatever the sixth is: "- [x]D" goes and "one" remains.
    QTest::newRow("sixth skipped") << QByteArray("- [x]Done") << Steps{{"one", done}};
    // The mark is two code points, e and U+0301, but one character, so the prefix is still six
    // characters long. Counting code points would shift the cut.
    QTest::newRow("graphemes") << QByteArray("- [e\xcc\x81] caf\xc3\xa9") << Steps{{QStringLiteral("café"), doing}};
    QTest::newRow("cut to 80") << (QByteArray("- [ ] ") + QByteArray(120, 'a')) << Steps{{QString(80, u'a'), doing}};
    // Each pass adds a line of prose and a blank one, so the item follows 100 lines of text, or
    // 200 lines with the blanks counted. Either way it lies past what is read.
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += "prose\n\n";
    QTest::newRow("101st line") << many + "- [ ] Late\n" << Steps{};
}

void TstJobRules::checklists()
{
    QFETCH(QByteArray, bytes);
    QTEST(Checklist::read(bytes), "steps");
}

void TstJobRules::learnedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("notes");
    // The last line loses its dash first and then starts with "#", so it is dropped like the
    // heading.
    QTest::newRow("the file") << QByteArray("# What I learned\n- Prefers PDF over Word\n* Works on Mondays\n\n- # not a note\n")
                              << QStringList{"Prefers PDF over Word", "Works on Mondays"};
    QByteArray lines;
    for (int i = 1; i <= 200; ++i)
        lines += "- n" + QByteArray::number(i) + "\n";
    // Of the 200 notes the newest stay: n101 to n200, still in file order.
    QStringList last;
    for (int i = 101; i <= 200; ++i)
        last << QStringLiteral("n%1").arg(i);
    QTest::newRow("last 100 lines") << lines << last;
    QTest::newRow("cut to 500") << "- " + QByteArray(800, 'b') << QStringList{QString(500, u'b')};
    // 0xA9 is a UTF-8 continuation byte without its lead byte and decodes to U+FFFD. The line has
    // no dash either, yet it is kept as a note.
    QTest::newRow("half a character at the start") << QByteArray("\xa9 x\n- y") << QStringList{QStringLiteral("\uFFFD x"), "y"};
}

void TstJobRules::learnedLines()
{
    QFETCH(QByteArray, bytes);
    QTEST(LearnedNotes::read(bytes), "notes");
}

void TstJobRules::firstSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("found");
    QTest::newRow("two sentences") << "Done. I made the deck." << "Done." << true;
    // The stop in "2.5" has a digit after it, not a blank, so it ends nothing and the whole text
    // comes back.
    QTest::newRow("no blank after the stop") << "Version 2.5 is out now" << "Version 2.5 is out now" << true;
    QTest::newRow("question") << "Ready?\nYes" << "Ready?" << true;
    QTest::newRow("white space") << " \n\t " << "" << false;
    QTest::newRow("cut to 200") << QString(250, u'w') << QString(200, u'w') << true;
}

void TstJobRules::firstSentence()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, sentence);
    const auto first = LearnedNotes::firstSentence(text);
    // Presence is checked apart from the text, because value_or below would make a missing
    // sentence look like an empty one.
    QCOMPARE(first.has_value(), found);
    QCOMPARE(first.value_or(QString()), sentence);
}

void TstJobRules::deliverableBriefs_data()
{
    QTest::addColumn<QString>("brief");
    QTest::addColumn<bool>("expects");
    QTest::newRow("pdf") << "Make me a PDF of these notes" << true;
    // Four words stand between "convert" and "spreadsheet", as many as in the refused "make a very
    // long nice report", so it is the "into a" form that has to match.
    QTest::newRow("spreadsheet, second pattern") << "Please convert the minutes into a spreadsheet" << true;
    // "this pdf" points at a file that exists already, so the brief asks for no new one.
    QTest::newRow("this pdf") << "make this pdf nicer" << false;
    QTest::newRow("which invoice") << "Tell me which invoice is due" << false;
    QTest::newRow("slides") << "Create 3 short slides" << true;
    QTest::newRow("docx") << "write a quick docx" << true;
    QTest::newRow("word document") << "draft a new word document" << true;
    QTest::newRow("csv export") << "export the list as a CSV" << true;
    QTest::newRow("website") << "build our website" << true;
    QTest::newRow("put together") << "put together a proposal" << true;
    QTest::newRow("chart png") << "render the figures to png" << true;
    QTest::newRow("resume") << "Write my resume" << true;
    QTest::newRow("three words between") << "make a very long nice report" << false;
    // The full stop separates the verb from the file kind, and a match must not reach across it.
    QTest::newRow("sentence between") << "save the notes. Then into a pdf" << false;
    QTest::newRow("no file kind") << "make dinner plans" << false;
}

void TstJobRules::deliverableBriefs()
{
    QFETCH(QString, brief);
    QTEST(RunEnd::expectsFile(brief), "expects");
}

void TstJobRules::endsWithQuestion_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("outcome"); // -1 none, 0 asks nothing, 1 asks
    QTest::addColumn<bool>("asks");
    QTest::newRow("no summary") << "" << false << -1 << false;
    // The blank lines at the end are passed over, so the question counts as the last line.
    QTest::newRow("last line asks") << "Here it is.\nWhich format do you prefer?\n\n" << true << -1 << true;
    QTest::newRow("earlier line asks") << "Which one?\nDone." << true << -1 << false;
    // "Done." asks nothing by itself, so a true result can only come from the outcome.
    QTest::newRow("outcome asks") << "Done." << true << 1 << true;
    QTest::newRow("outcome asks nothing") << "Done." << true << 0 << false;
    QTest::newRow("blank summary") << " \n " << true << -1 << false;
}

void TstJobRules::endsWithQuestion()
{
    QFETCH(QString, summary);
    QFETCH(bool, present);
    QFETCH(int, outcome);
    // Gives the row's outcome and ignores the text passed in. With nullopt the summary's last line
    // has to decide; a value settles the matter.
    const std::function<std::optional<bool>(const QString&)> asks = [&](const QString&) -> std::optional<bool> {
        if (outcome < 0)
            return std::nullopt;
        return outcome == 1;
    };
    QTEST(RunEnd::endsWithQuestion(present ? std::optional<QString>(summary) : std::nullopt, asks), "asks");
}

void TstJobRules::outputNames()
{
    // A folder holding nothing but .DS_Store counts as empty, and so does a listing that is absent
    // altogether.
    QStringList entries{QStringLiteral(".DS_Store")};
    QVERIFY(RunEnd::outputIsEmpty(entries));
    QVERIFY(RunEnd::outputIsEmpty(std::nullopt));
    entries = {QStringLiteral("\uFB01le"), QStringLiteral("😀.png"), QStringLiteral("é.txt"), QStringLiteral("B"),
               QStringLiteral("a"), QStringLiteral(".hidden")};
    // Code point order: U+FB01 before U+1F600, though its UTF-16 units sort after.
    QCOMPARE(RunEnd::outputNames(entries), (QStringList{"B", "a", "é.txt", "\uFB01le", "😀.png"}));
}

void TstJobRules::workLogLines_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    const QString folder = QStringLiteral("/data/jobs/morning-paper-1a2b3c");
    // The leading blank lines are skipped and "More." is left out, since the log takes one line
    // per job. The blank before PM is U+202F, so an ordinary space there would fail the
    // comparison.
    QTest::newRow("en_US done") << "en_US" << "\n\nHere is today's paper.\nMore." << int(Job::Status::done)
                                << QStringLiteral("- Mar 5, 2025 at 3:14\u202FPM \u00B7 Morning paper \u00B7 ") + folder
                                       + QStringLiteral("/ \u00B7 done: Here is today's paper.\n");
    QTest::newRow("de_DE stopped") << "de_DE" << "Stopped." << int(Job::Status::stopped)
                                   << QStringLiteral("- 5. M\u00E4rz 2025 um 15:14 \u00B7 Morning paper \u00B7 ") + folder
                                          + QStringLiteral("/ \u00B7 stopped: Stopped.\n");
    QTest::newRow("no summary") << "en_US" << QString() << int(Job::Status::done)
                                << QStringLiteral("- Mar 5, 2025 at 3:14\u202FPM \u00B7 Morning paper \u00B7 ") + folder
                                       + QStringLiteral("/ \u00B7 done: \n");
}

void TstJobRules::workLogLines()
{
    QFETCH(QString, locale);
    QFETCH(QString, summary);
    QFETCH(int, status);
    QFETCH(QString, line);
    Job job;
    job.title = QStringLiteral("Morning paper");
    job.status = Job::Status(status);
    // A null summary leaves the job's optional unset, which is the case of the last row: its line
    // still ends with "done: " and a blank.
    if (!summary.isNull())
        job.summary = summary;
    // The moment and the zone passed to when() are both UTC, so the expected 15:14 doesn't depend
    // on the machine's time zone.
    const QDateTime moment(QDate(2025, 3, 5), QTime(15, 14), Qt::UTC);
    const QString when = WorkLog::when(moment, locale, "UTC");
    // The folder is passed with its trailing slash and the expected line has exactly one, so a
    // second must not be added.
    QCOMPARE(WorkLog::line(job, QStringLiteral("/data/jobs/morning-paper-1a2b3c/"), when), line);
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TstJobRules)
#include "tst_jobrules.moc"
