// The values the page draws: header line, dial, step bar and list, failure
// stage, empty page and the order of the body.
#include "jobpage/PageBody.h"
#include "jobpage/PageHeaderText.h"
#include "jobpage/PageModel.h"
#include "jobpage/PageValues.h"
#include "jobpage/PaperDial.h"
#include "jobpage/StepLooks.h"
#include "kit/Palette.h"

#include <QLocale>
#include <QTest>

using namespace vimsel;

// Makes Job known to Qt's meta-type system, through which QTest stores and fetches the columns of
// a data table. The macro has to stand outside any namespace, hence its place before the unnamed
// one.
Q_DECLARE_METATYPE(Job)

namespace {

QList<Job::Step> steps(const QStringList& states)
{
    QList<Job::Step> out;
    for (qsizetype i = 0; i < states.size(); ++i)
        out.append({QStringLiteral("Step %1").arg(i + 1), states.at(i)});
    return out;
}

// The completed steps come first: progress(2, 5) gives two completed and three pending. A total of
// 0 gives an empty list, which the tests use as a job without steps.
QList<Job::Step> progress(int done, int total)
{
    QStringList states;
    for (int i = 0; i < total; ++i)
        states.append(i < done ? QStringLiteral("completed") : QStringLiteral("pending"));
    return steps(states);
}

// Sets a fixed title and start time and leaves the other fields, such as note, summary and
// finished, at their defaults; a test that needs them assigns them afterwards.
Job job(Job::Status status, QList<Job::Step> list = {}, QStringList outputs = {})
{
    Job made;
    made.title = QStringLiteral("Trip plan");
    made.status = status;
    made.started = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    made.steps = std::move(list);
    made.outputs = std::move(outputs);
    return made;
}

PageItem item(PageBlock block, const QString& id)
{
    return PageItem{id, std::move(block)};
}

// Expected colours come from the palette instead of being spelled out, so changing a palette entry
// doesn't break the comparisons.
QColor light(Palette::Name name)
{
    return Palette::color(name, false);
}

} // namespace

class TestPageLooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The default locale is shared by the whole process and decides how a plain QLocale() writes
    // the time, so it is set before the first test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void headerLine_data();
    void headerLine();
    void readingTime_data();
    void readingTime();
    void uncheckedSources();
    void dialSegments_data();
    void dialSegments();
    void dialStrokes();
    void dialLabels_data();
    void dialLabels();
    void stepBar();
    void stepList_data();
    void stepList();
    void failureExplanations_data();
    void failureExplanations();
    void emptyPage();
    void bodyOrder_data();
    void bodyOrder();
    void extraOutputs();
    void morningFlag();
};

void TestPageLooks::headerLine_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<bool>("morning");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("line");
    const QDateTime finished(QDate(2026, 3, 2), QTime(14, 5));

    // The line break in the note has to become a space, since the header is a single line.
    Job working = job(Job::Status::working, progress(2, 5));
    working.note = QStringLiteral("Searching\nflights");
    QTest::newRow("working note") << working << false << 1 << QStringLiteral("Searching flights \u00b7 2 of 5");
    // With neither note nor steps the job is just starting; the next row has steps but no note and
    // says "Working" instead.
    QTest::newRow("getting started") << job(Job::Status::working) << false << 1 << QStringLiteral("Getting started");
    QTest::newRow("working without note") << job(Job::Status::working, progress(0, 3)) << false << 1
                                          << QStringLiteral("Working \u00b7 0 of 3");
    // The cut at 120 characters adds no ellipsis: 130 in, exactly 120 out.
    Job longNote = job(Job::Status::working);
    longNote.note = QString(130, u'x');
    QTest::newRow("note cut") << longNote << false << 1 << QString(120, u'x');

    // All five steps are completed, so the next one would be number 6. The line must stay within
    // the list and name step 5 of 5.
    Job stopped = job(Job::Status::stopped, progress(5, 5));
    stopped.finished = finished;
    QTest::newRow("stopped at the last step") << stopped << false << 1 << QStringLiteral("Stopped at step 5 of 5 \u00b7 2:05\u202fPM");
    // A failed job reads "Stopped" just as a stopped one does, and without steps the step part
    // falls away.
    Job failed = job(Job::Status::failed);
    failed.finished = finished;
    QTest::newRow("failed without steps") << failed << false << 1 << QStringLiteral("Stopped \u00b7 2:05\u202fPM");

    // One step and one file check the singular forms.
    Job done = job(Job::Status::done, progress(1, 1), {"a.pdf"});
    done.finished = finished;
    QTest::newRow("one step one file") << done << false << 1 << QStringLiteral("Finished at 2:05\u202fPM \u00b7 1 step \u00b7 1 file");
    // With no steps and no outputs their parts vanish together with the separating dots. The same
    // job serves the morning rows, where reading time takes their place.
    Job bare = job(Job::Status::done);
    bare.finished = finished;
    QTest::newRow("finished alone") << bare << false << 1 << QStringLiteral("Finished at 2:05\u202fPM");
    QTest::newRow("morning one minute") << bare << true << 1 << QStringLiteral("Made at 2:05\u202fPM \u00b7 about 1 minute to read");
    QTest::newRow("morning three minutes") << bare << true << 3 << QStringLiteral("Made at 2:05\u202fPM \u00b7 about 3 minutes to read");
    // Zero minutes is raised to one, so the header can't promise a page that takes no time.
    QTest::newRow("morning at least one") << bare << true << 0 << QStringLiteral("Made at 2:05\u202fPM \u00b7 about 1 minute to read");
}

void TestPageLooks::headerLine()
{
    QFETCH(Job, job);
    QFETCH(bool, morning);
    QFETCH(int, minutes);
    QFETCH(QString, line);
    // The locale's short time; the test compares with its own spelling.
    QString expected = line;
    // Locale data may put a different space before PM than the table does, so the time is swapped
    // for what QLocale yields here. Rows without a time pass through unchanged.
    expected.replace(QStringLiteral("2:05\u202fPM"), QLocale().toString(QTime(14, 5), QLocale::ShortFormat));
    // The last argument is the current time, 15:00 on the day the jobs finished at 14:05.
    QCOMPARE(pageHeaderLine(job, morning, minutes, QDateTime(QDate(2026, 3, 2), QTime(15, 0))), expected);
}

// Words are divided by 200 and rounded up, with at least one minute: 200 gives 1, 201 gives 2, 401
// gives 3, and an empty text still gives 1.
void TestPageLooks::readingTime_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("minutes");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("150") << 150 << 1;
    QTest::newRow("200") << 200 << 1;
    QTest::newRow("201") << 201 << 2;
    QTest::newRow("401") << 401 << 3;
}

void TestPageLooks::readingTime()
{
    QFETCH(int, words);
    QFETCH(int, minutes);
    QStringList text;
    // Two whitespace characters follow each word, so a count of separators instead of words fails:
    // 150 words would count as 300 and give 2 minutes, not 1.
    for (int i = 0; i < words; ++i)
        text.append(i % 7 == 0 ? QStringLiteral("word\n\t") : QStringLiteral("word  "));
    QCOMPARE(readingMinutes(text.join(QString())), minutes);
}

// The phrases match in any letter case, and the word "checked" alone isn't enough. The last line,
// with the typographic apostrophe U+2019, is expected not to match.
void TestPageLooks::uncheckedSources()
{
    QVERIFY(mentionsUncheckedSource(QStringLiteral("Gmail COULDN'T BE CHECKED today")));
    QVERIFY(mentionsUncheckedSource(QStringLiteral("The backup wasn't checked")));
    QVERIFY(mentionsUncheckedSource(QStringLiteral("COULD NOT CHECK the logs")));
    QVERIFY(!mentionsUncheckedSource(QStringLiteral("Checked the backup")));
    QVERIFY(!mentionsUncheckedSource(QStringLiteral("It couldn\u2019t check")));
}

// Each segment gives up 3.8 of its share of the ring as a gap, but keeps a length of at least 0.6.
// With 8 steps the share is about 4.12, which would leave 0.32, so 0.6 applies. From 12 steps on
// the number of segments no longer grows.
void TestPageLooks::dialSegments_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("segments");
    QTest::addColumn<double>("length");
    QTest::newRow("7 steps") << 7 << 7 << PaperDial::circumference / 7 - 3.8;
    QTest::newRow("8 steps") << 8 << 8 << 0.6;
    QTest::newRow("20 steps") << 20 << 12 << 0.6;
}

void TestPageLooks::dialSegments()
{
    QFETCH(int, total);
    QFETCH(int, segments);
    QFETCH(double, length);
    const QList<PaperDial::Stroke> strokes = PaperDial::strokes(Job::Status::working, 0, total);
    // n faint segments, the one under way, the page stroke.
    QCOMPARE(strokes.size(), segments + 2);
    // The share of the ring is worked out from the capped number: 20 steps are laid out as 12
    // segments, not as 20. The start is moved by 1.9, half of the 3.8 gap, so the gap is split
    // evenly between neighbours.
    const int n = std::min(total, 12);
    for (int i = 0; i < segments; ++i) {
        QVERIFY(strokes.at(i).arc);
        QCOMPARE(strokes.at(i).from, PaperDial::circumference / n * i + 1.9);
        QVERIFY(qAbs(strokes.at(i).to - strokes.at(i).from - length) < 1e-9);
    }
    // The other checks use PaperDial::circumference on both sides and would still pass if it
    // changed. This one ties it to a number: a length of 0.912 plus 3.8 is 4.712 for each of 7
    // segments.
    if (total == 7)
        QVERIFY(qAbs(length - 0.912) < 0.01);
}

// Strokes are checked by index, so their order matters: first the faint ring or segments, then the
// accent strokes, and last the page stroke or the mark.
void TestPageLooks::dialStrokes()
{
    const QColor accent = light(Palette::Name::accent);
    const QColor ink = light(Palette::Name::ink);
    // 15 of 20 done: all 12 accent, none under way.
    QList<PaperDial::Stroke> strokes = PaperDial::strokes(Job::Status::working, 15, 20);
    // The done count is capped, not scaled: 15 of 20 lights all 12 segments, where a proportion
    // would light 9. Indexes 0 to 11 are faint, 12 to 23 accent, and 24 is the page stroke.
    QCOMPARE(strokes.size(), 12 + 12 + 1);
    QCOMPARE(strokes.at(12).color, accent);
    QCOMPARE(strokes.at(23).color, accent);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    QCOMPARE(strokes.last().points, (QList<QPointF>{{16.5, 4.0}, {16.5, 16.0}}));

    // Working without steps: faint ring, 60 % arc to -35.43°, page stroke.
    strokes = PaperDial::strokes(Job::Status::working, 0, 0);
    QCOMPARE(strokes.size(), 3);
    QCOMPARE(strokes.at(0).opacity, 0.18);
    QCOMPARE(strokes.at(1).opacity, 0.6);
    // Turns a length along the ring into an angle that starts at the top, at -90 degrees. An end
    // about 5 units along gives 5 / 32.99 * 360 - 90, or about -35.43.
    const double degrees = strokes.at(1).to / PaperDial::circumference * 360 - 90;
    QVERIFY(qAbs(degrees - -35.43) < 0.01);

    // Stopped with 2 of 5: five faint, two accent, the "!" mark.
    strokes = PaperDial::strokes(Job::Status::stopped, 2, 5);
    // Indexes 0 to 4 are the faint segments, 5 and 6 the completed ones, 7 and 8 the mark. A
    // stopped job has no segment under way, so none is counted.
    QCOMPARE(strokes.size(), 5 + 2 + 2);
    QCOMPARE(strokes.at(5).color, accent);
    QCOMPARE(strokes.at(7).color, light(Palette::Name::peachInk));
    QCOMPARE(strokes.at(7).points.last(), QPointF(16.5, 11.2));

    // Done: the full ring and the green tick only.
    strokes = PaperDial::strokes(Job::Status::done, 1, 3);
    // A done job ignores its step counts: even with 1 of 3 passed in, the ring is closed.
    QCOMPARE(strokes.size(), 2);
    QCOMPARE(strokes.at(1).color, light(Palette::Name::success));
    QCOMPARE(strokes.at(0).to, PaperDial::circumference);
    QVERIFY(ink != accent);
}

void TestPageLooks::dialLabels_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("label");
    QTest::newRow("stopped") << int(Job::Status::stopped) << 2 << 5 << QStringLiteral("Couldn't finish, 2 of 5 steps done");
    // Without steps a failed job still reads "0 of 0", while a working one reads "Getting started"
    // two rows below. The status is looked at before the total.
    QTest::newRow("failed no steps") << int(Job::Status::failed) << 0 << 0 << QStringLiteral("Couldn't finish, 0 of 0 steps done");
    QTest::newRow("done") << int(Job::Status::done) << 3 << 3 << QStringLiteral("Done");
    QTest::newRow("starting") << int(Job::Status::working) << 0 << 0 << QStringLiteral("Getting started");
    QTest::newRow("working") << int(Job::Status::working) << 4 << 6 << QStringLiteral("4 of 6 steps done");
}

void TestPageLooks::dialLabels()
{
    QFETCH(int, status);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, label);
    // The status travels through the table as an int and is cast back here, so the rows have to
    // hold valid values of Job::Status.
    QCOMPARE(PaperDial::accessibleLabel(Job::Status(status), done, total), label);
}

void TestPageLooks::stepBar()
{
    QVERIFY(stepBarSegments({}).isEmpty());
    const QColor accent = light(Palette::Name::accent);
    // The first step that isn't completed gets the accent at 0.4, even though it is merely
    // pending. The later step marked in_progress is drawn like any other open one, and a completed
    // step keeps full accent wherever it stands.
    const QList<StepBarSegment> bar
        = stepBarSegments(steps({"completed", "pending", "completed", "in_progress", "pending"}));
    QCOMPARE(bar, (QList<StepBarSegment>{{accent, 1}, {accent, 0.4}, {accent, 1},
                                        {light(Palette::Name::line), 1}, {light(Palette::Name::line), 1}}));
    // The bar has the same limit of 12 segments as the dial.
    QCOMPARE(stepBarSegments(progress(15, 20)).size(), 12);
}

// The column "numbered" holds the index of the one card that ends in the step count, which is the
// current one, or -1 when no card may have it.
void TestPageLooks::stepList_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("looks");
    QTest::addColumn<int>("numbered");
    QTest::newRow("first pending") << QStringList{"completed", "completed", "pending", "pending"}
                                   << QStringList{"done", "done", "current", "todo"} << 2;
    QTest::newRow("first in progress") << QStringList{"completed", "in_progress", "in_progress"}
                                       << QStringList{"done", "current", "todo"} << 1;
    QTest::newRow("all done") << QStringList{"completed", "completed"} << QStringList{"done", "done"} << -1;
    // States are compared exactly, so neither "Completed" nor "complete" counts as completed, and
    // the first of them becomes the current step.
    QTest::newRow("exact states") << QStringList{"Completed", "complete"} << QStringList{"current", "todo"} << 0;
}

void TestPageLooks::stepList()
{
    QFETCH(QStringList, states);
    QFETCH(QStringList, looks);
    QFETCH(int, numbered);
    const QList<StepCard> cards = stepListCards(steps(states));
    QStringList got;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        got.append(cards.at(i).lookName());
        const QString count = QStringLiteral(" \u00b7 step %1 of %2").arg(i + 1).arg(states.size());
        // Compares both ways: the numbered card must end in its count and the others must not.
        // With -1 the right side is false for every card.
        QCOMPARE(cards.at(i).text.endsWith(count), i == numbered);
    }
    QCOMPARE(got, looks);

    QList<Job::Step> one{{QString(300, u'w'), QStringLiteral("pending")}};
    // The title is cut to 200 characters before the count is added, so a long title can't push the
    // count off the card.
    QCOMPARE(stepListCards(one).first().text, QString(200, u'w') + QStringLiteral(" \u00b7 step 1 of 1"));
    // The accessible value follows the card's look, not the stored state, which is "pending" here.
    QCOMPARE(stepListCards(one).first().accessibleValue(), QStringLiteral("In progress"));
}

void TestPageLooks::failureExplanations_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("work");
    QTest::addColumn<QString>("text");
    const QString prefix = QStringLiteral("Something went wrong on the AI's side. ");
    // The summary is matched in any letter case and adds the prefix. With work to show and
    // runAgain as the action, the sentence about that work replaces the failure's own line.
    QTest::newRow("work below") << QStringLiteral("It STOPPED UNEXPECTEDLY.") << int(JobFailure::Action::runAgain)
                                << QStringLiteral("Try again.") << true
                                << prefix + QStringLiteral("What it made so far is below; running it again starts over with the same brief.");
    // Without a line to add, the general sentence stands alone; the prefix is left out although
    // the summary matches.
    QTest::newRow("no line") << QStringLiteral("stopped unexpectedly") << int(JobFailure::Action::signIn) << QString()
                             << true << QStringLiteral("Run it again to start over.");
    QTest::newRow("no work, no line") << QString() << int(JobFailure::Action::runAgain) << QString() << false
                                      << QStringLiteral("Run it again to start over.");
    QTest::newRow("the line") << QStringLiteral("stopped unexpectedly") << int(JobFailure::Action::signIn)
                              << QStringLiteral("Sign in again.") << false << prefix + QStringLiteral("Sign in again.");
}

void TestPageLooks::failureExplanations()
{
    QFETCH(QString, summary);
    QFETCH(int, action);
    QFETCH(QString, line);
    QFETCH(bool, work);
    QFETCH(QString, text);
    Job failed = job(Job::Status::failed);
    // An empty cell leaves the summary as job() made it, so the row covers a job that never had
    // one, not one with an empty text.
    if (!summary.isEmpty())
        failed.summary = summary;
    const JobFailure failure{QStringLiteral("x"), QStringLiteral("It stopped"), line, JobFailure::Action(action)};
    QCOMPARE(PageModel::failureExplanation(failed, failure, work), text);
}

void TestPageLooks::emptyPage()
{
    PageModel model({});
    model.show(job(Job::Status::working), QString());
    QVERIFY(model.showsEmptyPage());
    QCOMPARE(model.emptySentence(), QStringLiteral("The page fills in as the job works."));

    Job done = job(Job::Status::done);
    // A summary holding just the OUTCOME line is meant for the program, not the reader, so the
    // empty page shows no summary.
    done.summary = QStringLiteral("OUTCOME: {\"outcome\":\"ok\"}");
    model.show(done, QString());
    // U+2068 and U+2069 isolate the title's writing direction, so a right-to-left title can't
    // reorder the words around it.
    QCOMPARE(model.emptySentence(), QStringLiteral("\u2068Trip plan\u2069 finished without a page."));
    QCOMPARE(model.emptySummary(), QString());
    // The same job with an output gains the sentence about its files, and its summary is cut from
    // 1500 to 1000 characters.
    done.outputs = QStringList{"plan.pdf"};
    done.summary = QString(1500, u's');
    model.show(done, QString());
    QCOMPARE(model.emptySentence(), QStringLiteral("\u2068Trip plan\u2069 finished without a page. Its files are below."));
    QCOMPARE(model.emptySummary(), QString(1000, u's'));

    model.show(job(Job::Status::stopped), QString());
    // A stopped job still shows the empty page, but without a sentence of its own.
    QCOMPARE(model.emptySentence(), QString());
    QVERIFY(model.showsEmptyPage());
}

// For a working job the lead is what stands before the first heading: title, answer and two
// paragraphs make 4, and a heading in front makes 0. A finished job has no steps row, so all its
// rows count as lead.
void TestPageLooks::bodyOrder_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("lead");
    QTest::newRow("working: opening lines first")
        << int(Job::Status::working) << QStringList{"title", "answer", "paragraph", "paragraph", "heading", "bullet"}
        << 4;
    QTest::newRow("working: heading first") << int(Job::Status::working) << QStringList{"heading", "title"} << 0;
    QTest::newRow("finished: all rows") << int(Job::Status::done) << QStringList{"title", "heading", "bullet"} << 3;
}

void TestPageLooks::bodyOrder()
{
    QFETCH(int, status);
    QFETCH(QStringList, kinds);
    QFETCH(int, lead);
    QList<PageItem> items;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QString text = QString::number(i);
        const QString& kind = kinds.at(i);
        // Each branch wraps its block in PageBlock because the operands of a conditional need a
        // common type. A kind not named here becomes a bullet.
        PageBlock block = kind == u"title"       ? PageBlock{PageBlock::Title{text}}
                          : kind == u"answer"    ? PageBlock{PageBlock::Answer{text}}
                          : kind == u"paragraph" ? PageBlock{PageBlock::Paragraph{text}}
                          : kind == u"heading"   ? PageBlock{PageBlock::Heading{text}}
                                                 : PageBlock{PageBlock::Bullet{text}};
        items.append(item(block, QStringLiteral("id%1-0").arg(i)));
    }
    const Job shown = job(Job::Status(status), progress(1, 3));
    const PageBody body = PageBody::of(shown, items, false, {});
    QCOMPARE(body.leadCount, lead);
    QCOMPARE(body.showsSteps, Job::Status(status) == Job::Status::working);

    // The steps row stands after the lead rows.
    QStringList keys;
    for (qsizetype i = 0; i < body.rows.size(); ++i) {
        if (body.showsSteps && i == body.leadCount)
            keys.append(QStringLiteral("steps"));
        keys.append(body.rows.at(i).id());
    }
    // The loop places the steps before an existing row, so it can't place them after the last one
    // or in a body without rows.
    if (body.showsSteps && body.leadCount == body.rows.size())
        keys.append(QStringLiteral("steps"));
    PageRowList rows;
    // An index of -1 stands for no steps row, matching the expected keys of a finished job.
    rows.sync(body.rows, body.showsSteps ? body.leadCount : -1);
    QCOMPARE(rows.keys(), keys);
}

void TestPageLooks::extraOutputs()
{
    QStringList outputs;
    for (int i = 0; i < 45; ++i)
        outputs.append(QStringLiteral("file-%1.txt").arg(i));
    const Job done = job(Job::Status::done, {}, outputs);
    PageBody body = PageBody::of(done, {}, false, {});
    // The list is cut to the first 40 of the 45 outputs, and the folder button leads to the rest.
    QCOMPARE(body.extraOutputs, outputs.mid(0, 40));
    QVERIFY(body.showsFolderButton);

    // A file row whose name carries further words still finds its file.
    const PageFileRow row{QStringLiteral("file-3.txt the third"), QStringLiteral("file-3.txt the third"), QString()};
    // Knows bare names alone and refuses anything with a space, so the row's whole text finds
    // nothing. The file turns up only if the shorter "file-3.txt" is tried as well.
    const auto finder = [](const QString& name) -> std::optional<QUrl> {
        if (name.startsWith(QLatin1String("file-")) && !name.contains(u' '))
            return QUrl::fromLocalFile(QStringLiteral("/jobs/j/output/") + name);
        return std::nullopt;
    };
    body = PageBody::of(done, {item(PageBlock{PageBlock::File{row}}, QStringLiteral("f-0"))}, false, finder);
    QVERIFY(!body.extraOutputs.contains(QStringLiteral("file-3.txt")));
    // The cut to 40 comes before the removal of files already shown: 40 less one is 39. The other
    // way round, 44 would remain and be cut to 40.
    QCOMPARE(body.extraOutputs.size(), 39);

    // A working job with nothing yet has no folder button.
    QVERIFY(!PageBody::of(job(Job::Status::working), {}, false, {}).showsFolderButton);
    QVERIFY(PageBody::of(job(Job::Status::working, progress(0, 1)), {}, false, {}).showsFolderButton);
}

void TestPageLooks::morningFlag()
{
    Job paper = job(Job::Status::done);
    paper.title = QStringLiteral("Brief");
    // The brief is matched with exact letter case, so the capital in "Today's" is enough to fail.
    // The title "Brief" is chosen so that it can't match by itself.
    paper.brief = QStringLiteral("Write Today's concise morning paper");
    QVERIFY(!PageModel::isMorningPaper(paper));
    paper.brief = QStringLiteral("Write today's concise morning paper");
    QVERIFY(PageModel::isMorningPaper(paper));
    // With the brief cleared the title decides alone, and there letter case doesn't matter.
    paper.brief.clear();
    paper.title = QStringLiteral("The MORNING PAPER");
    QVERIFY(PageModel::isMorningPaper(paper));
}

QTEST_MAIN(TestPageLooks)
#include "tst_pagelooks.moc"
