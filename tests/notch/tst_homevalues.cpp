// The home panel's derived values as tables: widths, layouts, texts,
// lists and the rule that picks between a result's output and its page.

#include "HomeFixture.h"

#include "notch/HomePanelRules.h"
#include "notch/HomeTexts.h"
#include "notch/HomeView.h"
#include "notch/WorkingLines.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vimsel;
using Status = JobSnapshot::Status;
using Step = JobSnapshot::Step;

namespace {

// Builds one step per character, numbered from 1: "cip" gives step 1 completed, step 2 in progress
// and step 3 pending. Any letter other than c or i also counts as pending, and an empty string
// gives no steps.
QList<Step> steps(const QString& states)
{
    QList<Step> out;
    for (qsizetype i = 0; i < states.size(); ++i) {
        const QChar c = states[i];
        out.append({QStringLiteral("step %1").arg(i + 1),
                    c == 'c' ? QStringLiteral("completed") : c == 'i' ? QStringLiteral("in_progress")
                                                                      : QStringLiteral("pending")});
    }
    return out;
}

// Flattens the lines into one string so that a table row can hold the expected result, such as
// "done 2, step 3, step 4, step 5". A step contributes its text alone, so its state is not
// compared here.
QString describe(const QList<WorkingLine>& lines)
{
    QStringList parts;
    for (const WorkingLine& line : lines) {
        switch (line.kind) {
        case WorkingLine::Kind::done:
            parts << QStringLiteral("done %1").arg(line.count);
            break;
        case WorkingLine::Kind::more:
            parts << QStringLiteral("more %1").arg(line.count);
            break;
        case WorkingLine::Kind::step:
            parts << line.step.text;
            break;
        }
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table, and the slot of the same name then runs once per row. The class has no fields, so no test
// can lean on what another left behind.
class HomeValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widths_data();
    void widths();
    void wantsWide_data();
    void wantsWide();
    void frameHangsFromTheTop();
    void statusLine_data();
    void statusLine();
    void morningLine_data();
    void morningLine();
    void morningSuggestions_data();
    void morningSuggestions();
    void greeting_data();
    void greeting();
    void workingLines_data();
    void workingLines();
    void currentLine_data();
    void currentLine();
    void shownWorkingJobs();
    void earlierJobs();
    void retryExplanation_data();
    void retryExplanation();
    void chipTitles_data();
    void chipTitles();
    void modeTileCaps_data();
    void modeTileCaps();
    void openResultRule_data();
    void openResultRule();
    void starterHints();
    void viewFollowsTheDeckAndTheJobs();
};

// Settings is 560 wide whatever else is asked, and the wide home is 800. The narrow home is 480
// unless a housing needs more room: with a 300 notch the result is 524, which is 224 more than the
// notch. For a notch of 160 the same margin would give only 384, so 480 stands.
void HomeValuesTest::widths_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("housing");
    QTest::addColumn<double>("notchWidth");
    QTest::addColumn<double>("width");
    QTest::newRow("settings") << true << false << false << 185.0 << 560.0;
    QTest::newRow("settings, wide asked") << true << true << true << 300.0 << 560.0;
    QTest::newRow("wide home") << false << true << false << 185.0 << 800.0;
    QTest::newRow("housing 160") << false << false << true << 160.0 << 480.0;
    QTest::newRow("housing 300") << false << false << true << 300.0 << 524.0;
    // The same 300 as in the row before, but without a housing: a notch that is merely drawn does
    // not widen the panel.
    QTest::newRow("drawn notch 300") << false << false << false << 300.0 << 480.0;
}

void HomeValuesTest::widths()
{
    QFETCH(bool, settings);
    QFETCH(bool, wide);
    QFETCH(bool, housing);
    QFETCH(double, notchWidth);
    QFETCH(double, width);
    // The second rectangle starts 24 lower than the first and is shorter by as much. Only the
    // notch's width and the housing flag change from row to row.
    const HomeScreen screen{QRectF(0, 0, 1920, 1080), QRectF(0, 24, 1920, 1056), QRectF(0, 0, notchWidth, 32), housing};
    QCOMPARE(HomePanelRules::width(settings ? HomePanel::Page::Settings : HomePanel::Page::Home, wide, screen), width);
}

// A running job makes the home wide, with or without the morning brief. A result alone does so
// only when the brief is not showing. Settings never asks for width, even with three cards and
// three jobs.
void HomeValuesTest::wantsWide_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("morning");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("running");
    QTest::addColumn<bool>("wide");
    QTest::newRow("nothing") << false << false << 0 << 0 << false;
    QTest::newRow("a result") << false << false << 1 << 0 << true;
    QTest::newRow("a result under the brief") << false << true << 1 << 0 << false;
    QTest::newRow("a job under the brief") << false << true << 1 << 1 << true;
    QTest::newRow("a job") << false << false << 0 << 1 << true;
    QTest::newRow("settings") << true << false << 3 << 3 << false;
}

void HomeValuesTest::wantsWide()
{
    QFETCH(bool, settings);
    QFETCH(bool, morning);
    QFETCH(int, cards);
    QFETCH(int, running);
    QFETCH(bool, wide);
    QCOMPARE(HomePanelRules::wantsWide(settings ? HomePanel::Page::Settings : HomePanel::Page::Home, morning, cards,
                                       running),
             wide);
}

// The frame is centred on its own screen in coordinates shared by all screens, which is why this
// one starts at x 1920: 1920 + (1280 - 480) / 2 gives 2320, and a width of 800 gives 2160. The top
// stays at 0, not at the 28 where the second rectangle begins.
void HomeValuesTest::frameHangsFromTheTop()
{
    const HomeScreen second{QRectF(1920, 0, 1280, 800), QRectF(1920, 28, 1280, 772), QRectF(), false};
    QCOMPARE(HomePanelRules::frame(second, 480, 300), QRectF(2320, 0, 480, 300));
    // A content height of 5000 is cut to 742, which is 30 less than the 772 of the second
    // rectangle, so a long page cannot run off the screen.
    QCOMPARE(HomePanelRules::frame(second, 800, 5000), QRectF(2160, 0, 800, 742));
    // The point lies left of the only screen, yet that screen is still the answer. Only an empty
    // list of screens gives nothing, so callers have to handle that case.
    QCOMPARE(HomePanelRules::screenAt({second}, QPointF(10, 10)), second);
    QCOMPARE(HomePanelRules::screenAt({}, QPointF(10, 10)), std::nullopt);
}

// The columns give results first, while the sentence names the jobs first. Each half is dropped at
// zero and has its own singular. The closing "You can keep going." appears only when several jobs
// run and no result waits; a single job alone gets no line at all.
void HomeValuesTest::statusLine_data()
{
    QTest::addColumn<int>("results");
    QTest::addColumn<int>("working");
    QTest::addColumn<QString>("line");
    QTest::newRow("two and one") << 1 << 2 << "2 jobs working. 1 result waiting.";
    QTest::newRow("one and three") << 3 << 1 << "1 job working. 3 results waiting.";
    QTest::newRow("a result alone") << 1 << 0 << "1 result waiting.";
    QTest::newRow("two jobs") << 0 << 2 << "2 jobs working. You can keep going.";
    QTest::newRow("one job") << 0 << 1 << "";
    QTest::newRow("nothing") << 0 << 0 << "";
}

void HomeValuesTest::statusLine()
{
    QFETCH(int, results);
    QFETCH(int, working);
    QFETCH(QString, line);
    // The function returns an optional. Turning an absent value into an empty string lets the
    // table write "no line" as "".
    QCOMPARE(HomeTexts::statusLine(results, working).value_or(QString()), line);
}

// Counts up to ten are spelled out and larger ones are digits, so ten and eleven mark the border.
// The title has 45 characters and is cut after 40, without an ellipsis. The isolate marks U+2068
// and U+2069 around it keep a title in a right-to-left script from reordering the rest of the
// sentence.
void HomeValuesTest::morningLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("results");
    QTest::addColumn<QString>("line");
    const QString title45 = QStringLiteral("Quarterly planning with the design team, all.");
    QTest::newRow("eleven results") << "" << 11 << "11 results came in overnight.";
    QTest::newRow("one result") << "" << 1 << "One result came in overnight.";
    QTest::newRow("ten results") << "" << 10 << "Ten results came in overnight.";
    QTest::newRow("nothing") << "" << 0 << "";
    QTest::newRow("a meeting and two") << title45 << 2
                                       << "Your first meeting is \u2068Quarterly planning with the design team,\u2069 at %TIME%. "
                                          "Two results came in overnight.";
}

void HomeValuesTest::morningLine()
{
    QFETCH(QString, title);
    QFETCH(int, results);
    QFETCH(QString, line);
    // An empty title in the table means no event at all, not an event without a name.
    std::optional<CalendarEventBrief> event;
    if (!title.isEmpty())
        event = CalendarEventBrief{title, QDateTime(QDate(2026, 3, 2), QTime(9, 30))};
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // The short time format comes from Qt's locale data, down to the kind of space before AM. The
    // expected time is therefore made with the same locale instead of being written into the
    // table.
    line.replace(QStringLiteral("%TIME%"), locale.toString(QTime(9, 30), QLocale::ShortFormat));
    QCOMPARE(HomeTexts::morningLine(event, results, locale).value_or(QString()), line);
}

// The order is meeting, paper, lesson. The question about the screen fills in when fewer
// suggestions exist and drops out once those three are there. Two events still give one suggestion
// to prepare, whose title is cut after 30 characters: "Quarterly planning with the de".
void HomeValuesTest::morningSuggestions_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("paper");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("all four") << 2 << true << "Knots"
                              << QStringList{"Prep me for \u2068Quarterly planning with the de\u2069", "Make my morning paper",
                                             "Replay Knots"};
    QTest::newRow("nothing") << 0 << false << "" << QStringList{"What's on my screen?"};
    QTest::newRow("paper only") << 0 << true << "" << QStringList{"Make my morning paper", "What's on my screen?"};
}

void HomeValuesTest::morningSuggestions()
{
    QFETCH(int, events);
    QFETCH(bool, paper);
    QFETCH(QString, lesson);
    QFETCH(QStringList, texts);
    QList<CalendarEventBrief> list;
    // The current time will do here, because no expected text contains a time.
    for (int i = 0; i < events; ++i)
        list.append({QStringLiteral("Quarterly planning with the design team, all."), QDateTime::currentDateTime()});
    // An empty lesson in the table stands for no lesson, so it is passed as an absent value and
    // not as an empty name.
    QCOMPARE(HomeTexts::morningSuggestions(list, paper, lesson.isEmpty() ? std::nullopt : std::optional(lesson)),
             texts);
}

// Only the hour goes in: 11 is still morning, 12 begins the afternoon and 18 the evening. The name
// is the first word after any leading spaces. When nothing but spaces is left, the comma goes too,
// so the text never reads "Evening, .".
void HomeValuesTest::greeting_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("greeting");
    QTest::newRow("11:59") << 11 << "Ada Lovelace" << "Morning, Ada.";
    QTest::newRow("12:00") << 12 << "Ada Lovelace" << "Afternoon, Ada.";
    QTest::newRow("18:00") << 18 << "Ada Lovelace" << "Evening, Ada.";
    QTest::newRow("leading spaces") << 9 << "   Grace  Hopper" << "Morning, Grace.";
    QTest::newRow("no name") << 9 << "" << "Morning.";
    QTest::newRow("only spaces") << 20 << "   " << "Evening.";
}

void HomeValuesTest::greeting()
{
    QFETCH(int, hour);
    QFETCH(QString, name);
    QFETCH(QString, greeting);
    QCOMPARE(HomeTexts::greeting(hour, name), greeting);
    // The GECOS field of a passwd entry holds several values split by commas, and the full name is
    // the part before the first one. These two checks do not use the row, so they simply repeat
    // with each.
    QCOMPARE(HomeTexts::fullNameOfGecos(QStringLiteral("Ada Lovelace,Room 1,555")), QStringLiteral("Ada Lovelace"));
    QCOMPARE(HomeTexts::fullNameOfGecos(QString()), QString());
}

// At most four lines come out. Up to four steps are listed one by one, finished ones included.
// With more, the finished steps fold into one "done" line, and a "more" line ends the list if the
// rest does not fit. "ccipp" needs no such line: done 2 plus three steps makes four.
void HomeValuesTest::workingLines_data()
{
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("lines");
    QTest::newRow("no steps") << "" << "";
    QTest::newRow("four steps") << "ccip" << "step 1, step 2, step 3, step 4";
    QTest::newRow("five, none done") << "ppppp" << "step 1, step 2, step 3, more 2";
    // Eleven states: the three finished ones fold into one line, steps 4 and 5 are shown, and the
    // six left over are counted, so 3 + 2 + 6 accounts for every step.
    QTest::newRow("ten, three done") << "ccciipppppp" << "done 3, step 4, step 5, more 6";
    QTest::newRow("six, none done") << "pppppp" << "step 1, step 2, step 3, more 3";
    QTest::newRow("five, two done") << "ccipp" << "done 2, step 3, step 4, step 5";
}

void HomeValuesTest::workingLines()
{
    QFETCH(QString, states);
    QFETCH(QString, lines);
    JobSnapshot job = test::job(QStringLiteral("Job"), Status::working, steps(states));
    QCOMPARE(describe(WorkingLine::linesOf(job)), lines);
}

// The step in progress comes first, then the note, then the fixed text. Pending steps do not count
// as current, which is why "cpp" shows the note. A note of 90 characters is cut to 80 with no
// ellipsis.
void HomeValuesTest::currentLine_data()
{
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("line");
    QTest::newRow("under way") << "cip" << "a note" << "step 2";
    QTest::newRow("the note") << "cpp" << "Reading the files" << "Reading the files";
    QTest::newRow("nothing") << "" << "" << "Getting started";
    QTest::newRow("a long note") << "" << QString(90, QLatin1Char('x')) << QString(80, QLatin1Char('x'));
}

void HomeValuesTest::currentLine()
{
    QFETCH(QString, states);
    QFETCH(QString, note);
    QFETCH(QString, line);
    JobSnapshot job = test::job(QStringLiteral("Job"), Status::working, steps(states));
    job.note = note;
    QCOMPARE(WorkingLine::currentLine(job), line);
}

// Three jobs pass through unchanged. A fourth is left off the end, so the first three keep their
// places.
void HomeValuesTest::shownWorkingJobs()
{
    QList<JobSnapshot> three;
    for (int i = 0; i < 3; ++i)
        three.append(test::job(QString::number(i), Status::working));
    QCOMPARE(HomePanelRules::shownWorkingJobs(three), three);
    QList<JobSnapshot> four = three;
    four.append(test::job(QStringLiteral("3"), Status::working));
    QCOMPARE(HomePanelRules::shownWorkingJobs(four), three);
}

// A job counts as earlier for exactly a day: 86,400 seconds ago is still in, one second more is
// out. The deck's job is left out although it finished only a minute ago, so it cannot show twice.
// The job that gets no finish time here is left out as well.
void HomeValuesTest::earlierJobs()
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    JobSnapshot day = test::job(QStringLiteral("A day ago"));
    day.finishedAt = now.addSecs(-86'400);
    JobSnapshot older = test::job(QStringLiteral("Just older"));
    older.finishedAt = now.addSecs(-86'401);
    JobSnapshot onDeck = test::job(QStringLiteral("On the deck"));
    onDeck.finishedAt = now.addSecs(-60);
    JobSnapshot undated = test::job(QStringLiteral("No finish time"));
    const QList<JobSnapshot> earlier =
        HomePanelRules::earlierJobs({onDeck, day, older, undated}, {onDeck}, now);
    QCOMPARE(earlier, QList<JobSnapshot>{day});
}

// The second sentence quotes where the job stopped: the step in progress if there is one,
// otherwise the note. With neither, the sentence is left out, unlike the working line, which falls
// back to "Getting started".
void HomeValuesTest::retryExplanation_data()
{
    QTest::addColumn<bool>("screenshot");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << false << "" << "" << "It starts over with the same brief.";
    QTest::newRow("a screenshot") << true << "" << ""
                                  << "It starts over with the same brief and the same screenshot.";
    QTest::newRow("a step under way") << false << "ci" << "a note"
                                      << "It starts over with the same brief. It stopped last time at \u201cstep 2\u201d.";
    QTest::newRow("the note") << false << "cp" << "Sending mail"
                              << "It starts over with the same brief. It stopped last time at \u201cSending mail\u201d.";
}

void HomeValuesTest::retryExplanation()
{
    QFETCH(bool, screenshot);
    QFETCH(QString, states);
    QFETCH(QString, note);
    QFETCH(QString, text);
    JobSnapshot job = test::job(QStringLiteral("Job"), Status::failed, steps(states));
    job.note = note;
    QCOMPARE(HomeTexts::retryExplanation(job, screenshot), text);
}

// A title may take 28 characters. A longer one keeps 27 and gets an ellipsis, so the shown text is
// again 28 long.
void HomeValuesTest::chipTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    const QString t28 = QStringLiteral("Twenty-eight characters long");
    // The rows below depend on this length, so an edit to the literal fails here rather than as a
    // puzzling mismatch in a row.
    QCOMPARE(t28.size(), 28);
    QTest::newRow("28") << t28 << t28;
    QTest::newRow("29") << t28 + "!" << t28.left(27) + QStringLiteral("\u2026");
    QTest::newRow("29 with an accent") << QStringLiteral("Cafe\u0301 ") + QString(24, QLatin1Char('a'))
                                       << QStringLiteral("Cafe\u0301 ") + QString(22, QLatin1Char('a')) +
                                              QStringLiteral("\u2026");
}

void HomeValuesTest::chipTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QCOMPARE(HomeTexts::chipTitle(title), shown);
}

// The command caps add a second modifier that differs from the trigger: Alt beside Right Ctrl,
// Ctrl beside Right Alt. The key travels as an int, so the enum need not be registered with Qt's
// meta-type system to be a column.
void HomeValuesTest::modeTileCaps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("dictate");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("fnControl") << int(TriggerKey::fnControl) << QStringList{"Right Ctrl"}
                               << QStringList{"Right Ctrl", "Alt"};
    QTest::newRow("rightControl") << int(TriggerKey::rightControl) << QStringList{"Right Ctrl"}
                                  << QStringList{"Right Ctrl", "Alt"};
    QTest::newRow("rightOption") << int(TriggerKey::rightOption) << QStringList{"Right Alt"}
                                 << QStringList{"Right Alt", "Ctrl"};
}

void HomeValuesTest::modeTileCaps()
{
    QFETCH(int, key);
    QFETCH(QStringList, dictate);
    QFETCH(QStringList, command);
    const QList<QStringList> caps = HomeTexts::modeTileCaps(TriggerKey(key));
    QCOMPARE(caps[0], dictate);
    // The middle tile shows the dictation cap twice, for instance Right Ctrl and Right Ctrl. The
    // tiles are found by position, so their order matters.
    QCOMPARE(caps[1], dictate + dictate);
    QCOMPARE(caps[2], command);
}

// The output opens only when three things hold together: the job is done, it has outputs and it
// has no page. Each of the other rows breaks one of them.
void HomeValuesTest::openResultRule_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("outputs");
    QTest::addColumn<bool>("output");
    QTest::newRow("done, outputs, no page") << int(Status::done) << false << true << true;
    QTest::newRow("done with a page") << int(Status::done) << true << true << false;
    QTest::newRow("done with nothing") << int(Status::done) << false << false << false;
    QTest::newRow("failed with outputs") << int(Status::failed) << false << true << false;
}

void HomeValuesTest::openResultRule()
{
    QFETCH(int, status);
    QFETCH(bool, page);
    QFETCH(bool, outputs);
    QFETCH(bool, output);
    JobSnapshot job = test::job(QStringLiteral("Job"), Status(status));
    if (outputs)
        job.outputs = {QStringLiteral("report.pdf")};
    QCOMPARE(HomePanelRules::opensOutput(job, page), output);
}

// Seven plain entries and one command still show the hints; one more plain entry hides them.
void HomeValuesTest::starterHints()
{
    QList<HistoryEntry> history;
    for (int i = 0; i < 7; ++i)
        history.append(HistoryEntry{});
    HistoryEntry command;
    command.mode = DictationMode::command;
    history.append(command);
    QVERIFY(HomePanelRules::showsStarterHints(history));
    history.append(HistoryEntry{});
    QVERIFY(!HomePanelRules::showsStarterHints(history));
}

// The stages share one fixture and one view, and later ones build on earlier ones: the list of
// opened pages, for instance, is checked again near the end. The view is made before any data
// changes, so what it returns must follow the fixture.
void HomeValuesTest::viewFollowsTheDeckAndTheJobs()
{
    test::HomeFixture f;
    HomeView view(*f.panel, std::nullopt);
    // A stored fn trigger shows Right Ctrl's caps: that is the key the monitor uses.
    Settings settings = f.store->settings();
    settings.triggerKey = TriggerKey::fn;
    f.store->setSettings(settings);
    QCOMPARE(view.modeTiles().first().toMap().value("caps").toStringList(), QStringList{"Right Ctrl"});
    QCOMPARE(view.greeting(), QStringLiteral("Morning, Ada."));

    // Five results at index 4 of 5, then the last leaves: the position is clamped.
    for (int i = 0; i < 5; ++i)
        f.deck.deck.append(test::job(QStringLiteral("Result %1").arg(i)));
    // The index counts from 0 and the pager from 1, so 4 reads as "5 of 5". The other four results
    // are counted in the text, but only two are listed as cards.
    f.deck.at = 4;
    QCOMPARE(view.pagerText(), QStringLiteral("5 of 5"));
    QCOMPARE(view.moreText(), QStringLiteral("4 more"));
    QCOMPARE(view.otherCards().size(), 2);
    f.deck.deck.removeLast();
    QCOMPARE(view.pagerText(), QStringLiteral("4 of 4"));
    // The stored index is still 4 with four results left, so the front card is the one at index 3.
    QCOMPARE(view.frontCard().value("title").toString(), QStringLiteral("\u2068Result 3\u2069"));

    // A done result with a page opens the page; one with an output alone opens it.
    QTemporaryDir folder;
    // An empty file is enough, since the check is on which of the two opens and not on what the
    // page says.
    QFile page(QDir(folder.path()).filePath(QStringLiteral("page.md")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // This is a copy, so the changed job has to be written back to the deck below for the view to
    // see its outputs.
    JobSnapshot withPage = f.deck.deck[0];
    withPage.outputs = {QStringLiteral("a.pdf")};
    f.deck.deck[0] = withPage;
    // Only this job gets a folder. The second one has an output but no page to find, which is what
    // sends it the other way.
    f.jobs.folders.insert(withPage.id, folder.path());
    JobSnapshot outputOnly = f.deck.deck[1];
    outputOnly.outputs = {QStringLiteral("b.pdf")};
    f.deck.deck[1] = outputOnly;
    QStringList pages;
    // Set after the view was made, so the view has to look the callback up when a result is
    // opened.
    f.panel->sources().openJobPage = [&](const QUuid& id) { pages << id.toString(QUuid::WithoutBraces); };
    view.openResult(withPage.id.toString(QUuid::WithoutBraces));
    view.openResult(outputOnly.id.toString(QUuid::WithoutBraces));
    QCOMPARE(pages, QStringList{withPage.id.toString(QUuid::WithoutBraces)});
    QCOMPARE(f.jobs.calls, QStringList{"output " + outputOnly.id.toString(QUuid::WithoutBraces)});
    // Both ways of opening mark the result as seen, in the order they were opened. The extra
    // parentheses keep the macro from splitting its arguments at the comma between the braces.
    QCOMPARE(f.deck.seen, (QList<QUuid>{withPage.id, outputOnly.id}));

    // Earlier: six chips, then the Library button; a failed chip asks first.
    f.deck.deck.clear();
    for (int i = 0; i < 7; ++i) {
        JobSnapshot done = test::job(QStringLiteral("Earlier %1").arg(i), i == 0 ? Status::failed : Status::done);
        // Each job finished a minute before the previous one, so the failed job is the newest and
        // comes first, and all seven lie well within the day.
        done.finishedAt = f.now.addSecs(-60 * i);
        f.jobs.finished.append(done);
    }
    QCOMPARE(view.earlier().size(), 6);
    QCOMPARE(view.libraryText(), QStringLiteral("1 more in Library"));
    const QString failed = f.jobs.finished[0].id.toString(QUuid::WithoutBraces);
    QCOMPARE(view.earlier().first().toMap().value("text").toString(), QStringLiteral("Earlier 0 \u00b7 Run again"));
    view.pressEarlier(failed);
    QCOMPARE(view.retry().value("title").toString(), QStringLiteral("Run \u2068Earlier 0\u2069 again?"));
    // The chips read before the press follow it.
    QVERIFY(view.earlier().first().toMap().value("asking").toBool());
    // A second press on the same chip takes the question back without starting anything. The third
    // press below asks again.
    view.pressEarlier(failed);
    QVERIFY(view.retry().isEmpty());
    QVERIFY(!view.earlier().first().toMap().value("asking").toBool());
    view.pressEarlier(failed);
    // No id is passed: the job run again is the one being asked about, and the question closes
    // with it.
    view.runAgain();
    QCOMPARE(f.jobs.calls.last(), "again " + failed);
    QVERIFY(!f.panel->state().retrying());

    // Working rows: the first is open until another is hovered; stopping asks first.
    for (int i = 0; i < 4; ++i)
        f.jobs.running.append(test::job(QStringLiteral("Run %1").arg(i), Status::working, steps("cip")));
    // Four jobs run, but the rows, the label and the subtitle further down all go by the three
    // that are shown.
    QCOMPARE(view.working().size(), 3);
    QCOMPARE(view.workingLabel(), QStringLiteral("Working \u00b7 3"));
    QVERIFY(view.working()[0].toMap().value("open").toBool());
    // Only completed steps count, so "cip" is 1 of 3 while its second step is under way.
    QCOMPARE(view.working()[0].toMap().value("count").toString(), QStringLiteral("1 of 3"));
    const QString second = f.jobs.running[1].id.toString(QUuid::WithoutBraces);
    const QString first = f.jobs.running[0].id.toString(QUuid::WithoutBraces);
    view.toggleStop(first);
    // Hovering another row closes the first one, but its stop question stays. Only asking about
    // the second job takes the question away from the first, so one row at most is asking.
    view.hoverRow(second, true);
    QVERIFY(!view.working()[0].toMap().value("open").toBool());
    QVERIFY(view.working()[0].toMap().value("stopping").toBool());
    view.toggleStop(second);
    QVERIFY(!view.working()[0].toMap().value("stopping").toBool());
    view.openRow(second);
    // The one entry is still the page opened from the deck, so opening this row has added none.
    QVERIFY(pages.size() == 1);
    view.confirmStop(second);
    QCOMPARE(f.jobs.calls.last(), "stop " + second);
    // When the pointer leaves, no row is hovered and the first one opens again.
    view.hoverRow(second, false);
    QVERIFY(view.working()[0].toMap().value("open").toBool());
    QCOMPARE(view.wideSubtitle(), QStringLiteral("3 jobs working. You can keep going."));
}

// Nothing here draws, so a core application without a display is enough. The moc include after it
// is needed because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(HomeValuesTest)
#include "tst_homevalues.moc"
