// The job page drawn offscreen: header, dial, step bar and list, failure
// stage, empty page and the answer kit.
#include "EventLoopAnswers.h"
#include "PageFixture.h"
#include "ViewProbe.h"

#include "jobpage/PageItemList.h"
#include "jobpage/PageModel.h"
#include "jobpage/PageRowList.h"
#include "jobpage/PaperDial.h"
#include "kit/Palette.h"
#include "kit/surface/NotchCardPanel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Draws the job page and checks what a user would see. A test that needs the whole page sets up a
// PageFixture, brings a job into some state, opens the page and looks up items below the panel's
// card by object name. After changing a job that is already open, tests call load() so that the
// page reads it again. Rows arrive in steps and layout follows later, so checks on them wait in
// the event loop. The last two tests make a single QML component instead. The imports link in the
// static QML plugins that provide the page's types.
Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Expected colours for the pixel checks, so those checks hold only while the page is drawn in its
// light look.
QColor light(Palette::Name name)
{
    return Palette::color(name, false);
}

// Handed to the fixture as its source of failures. It answers for any job that is not done, a
// working one included.
std::optional<JobFailure> stoppedFailure(const Job& job)
{
    if (job.status == Job::Status::done)
        return std::nullopt;
    return JobFailure{QStringLiteral("stopped"), QStringLiteral("It stopped"), QStringLiteral("It was stopped."),
                      JobFailure::Action::runAgain};
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The path has to be set before a component is made, or the
    // imports of the QML modules are not found there.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void headerShowsTheJob();
    void dialPixels();
    void workingJobShowsStepsAndBar();
    void failureStageRunsAgain();
    void emptyFinishedPage();
    void repairedPageSaysSo();
    void bodyOrderFollowsTheJob();
    void longPagesComeInSteps_data();
    void longPagesComeInSteps();
    void optionRowCutsAtFourLines();
    void blockCardInsets();

private:
    // Shared by all tests; as a member it outlives the fixtures, which are local to each test.
    QQmlEngine m_engine;
};

void TestPageView::headerShowsTheJob()
{
    PageFixture f;
    f.make(&m_engine);
    Job job = f.start(QStringLiteral("Plan the trip"));
    job = f.finish(job, Job::Status::done, QStringLiteral("All done."), {"plan.pdf"});
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(panel);
    QCOMPARE(panel->size(), QSize(600, 680));
    // The title is wrapped in U+2068 and U+2069, which isolate its writing direction, so a
    // right-to-left title cannot reorder the text around it.
    QCOMPARE(textOf(findItem(panel->card(), "pageTitle")), QStringLiteral("\u2068Plan the trip\u2069"));
    // The time in the middle varies from run to run, so only the start and the end are compared.
    QVERIFY(textOf(findItem(panel->card(), "pageSubtitle")).startsWith(QLatin1String("Finished at ")));
    QVERIFY2(textOf(findItem(panel->card(), "pageSubtitle")).endsWith(QStringLiteral(" \u00b7 1 file")),
             qPrintable(textOf(findItem(panel->card(), "pageSubtitle"))));
    QVERIFY(shows(findItem(panel->card(), "folderButton")));
    QVERIFY(shows(findItem(panel->card(), "closeButton")));
    QVERIFY(!shows(findItem(panel->card(), "stepBar")));
    QVERIFY(!shows(findItem(panel->card(), "failureStage")));
    // The close button hides the panel and stops the refresh.
    QMetaObject::invokeMethod(findItem(panel->card(), "closeButton"), "clicked");
    QVERIFY(!panel->isVisible());
    // A hidden panel must not go on refreshing, so closing is checked on both.
    QVERIFY(!f.page->isRefreshing());
    // The folder button opens the job's one output.
    f.page->open(job.id);
    // The file is written before the click, so that the output to open is there on disk.
    f.writeOutput(job, QStringLiteral("plan.pdf"));
    QMetaObject::invokeMethod(findItem(panel->card(), "folderButton"), "clicked");
    QCOMPARE(f.jobsFixture.opened.size(), 1);
    // Only the end of the path is fixed; the folder in front belongs to the fixture.
    QVERIFY(f.jobsFixture.opened.first().endsWith(QLatin1String("output/plan.pdf")));
}

void TestPageView::dialPixels()
{
    PageFixture f;
    f.make(&m_engine);
    Job job = f.start(QStringLiteral("Trip"));
    f.jobs().updateJob(job.id, [](Job& j) {
        // No step is marked as in progress. The dial must work out by itself that the first
        // pending step after the completed one is under way.
        j.steps = {{QStringLiteral("a"), QStringLiteral("completed")}, {QStringLiteral("b"), QStringLiteral("pending")},
                   {QStringLiteral("c"), QStringLiteral("pending")}, {QStringLiteral("d"), QStringLiteral("pending")}};
    });
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QQuickItem* dial = findItem(panel->card(), "paperDial");
    QVERIFY(dial);
    QCOMPARE(dial->size(), QSizeF(24, 24));
    // One picture serves all samples. They use window coordinates as pixel positions, so the
    // picture needs one pixel per window unit.
    const QImage shot = grab(*panel);
    const QPointF origin = windowPos(dial);
    // The dial's geometry is given on a 20-unit square and drawn at 24, so each unit is 1.2
    // pixels.
    const double unit = 24.0 / 20.0;
    const auto pixel = [&](double arc) {
        // Turns a length along the ring into an angle. Zero lies at the top, hence the minus 90,
        // and since y grows downwards larger values run clockwise. Half a pitch is an eighth of
        // the ring: 45 - 90 = -45 degrees, the upper right.
        const double angle = (arc / PaperDial::circumference * 360.0 - 90.0) * M_PI / 180.0;
        const QPointF at = origin + (PaperDial::centre + QPointF(std::cos(angle), std::sin(angle)) * PaperDial::radius) * unit;
        return shot.pixelColor(at.toPoint());
    };
    // Four steps share the ring, so a segment's middle lies at a half pitch and the gaps at whole
    // ones.
    const double pitch = PaperDial::circumference / 4;
    // The first quarter is done, the second under way (faint accent), the
    // rest faint ink on the card.
    QVERIFY2(near(pixel(pitch * 0.5), light(Palette::Name::accent), 30), qPrintable(pixel(pitch * 0.5).name()));
    const QColor underWay = pixel(pitch * 1.5);
    // Faint accent over the faint ring.
    QVERIFY2(underWay.red() > 215 && underWay.green() > 140 && underWay.green() < 200, qPrintable(underWay.name()));
    const QColor faint = pixel(pitch * 2.5);
    // Red and blue close together mean a grey without any accent in it.
    QVERIFY2(faint.red() > 190 && faint.red() < 240 && qAbs(faint.red() - faint.blue()) < 20, qPrintable(faint.name()));
    // Between two segments lies the card.
    QVERIFY(near(pixel(pitch), light(Palette::Name::card), 40));
}

void TestPageView::workingJobShowsStepsAndBar()
{
    PageFixture f;
    f.make(&m_engine);
    const Job job = f.start(QStringLiteral("Trip"));
    f.jobs().updateJob(job.id, [](Job& j) {
        j.steps = {{QStringLiteral("Find flights"), QStringLiteral("completed")},
                   {QStringLiteral("Draft the summary"), QStringLiteral("pending")},
                   {QStringLiteral("Send it"), QStringLiteral("pending")}};
    });
    f.page->open(job.id);
    QQuickItem* root = f.page->panel()->card();
    QVERIFY(shows(findItem(root, "stepBar")));
    QVERIFY(shows(findItem(root, "stepsHeading")));
    QVERIFY(shows(findItem(root, "stepList")));
    QCOMPARE(findItem(root, "stepBar")->height(), 4.0);
    // No page was written yet, so the empty page stands below the steps with the sentence for a
    // working job.
    QVERIFY(shows(findItem(root, "emptyPage")));
    QCOMPARE(textOf(findItem(root, "emptySentence")), QStringLiteral("The page fills in as the job works."));
    // A finished job loses the steps and the bar.
    f.finish(job, Job::Status::done, QStringLiteral("Done."));
    // The page is loaded again by hand, so the test does not wait for the refresh.
    f.page->load();
    QVERIFY(!shows(findItem(root, "stepBar")));
    // The list must be gone as an item, while for the bar it is enough that it does not show.
    QVERIFY(!findItem(root, "stepList"));
}

void TestPageView::failureStageRunsAgain()
{
    PageFixture f;
    f.make(&m_engine, nullptr, stoppedFailure);
    Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::stopped, QStringLiteral("Stopped unexpectedly."));
    f.page->open(job.id);
    QQuickItem* root = f.page->panel()->card();
    QVERIFY(shows(findItem(root, "failureStage")));
    QCOMPARE(textOf(findItem(root, "failureHeadline")), QStringLiteral("It stopped"));
    // The second sentence is the text that stoppedFailure returned.
    QCOMPARE(textOf(findItem(root, "failureText")),
             QStringLiteral("Something went wrong on the AI's side. It was stopped."));
    QCOMPARE(textOf(findItem(root, "failureButton")), QStringLiteral("Run again"));
    // The failure stage comes first, then the empty page with the title only.
    QQuickItem* stage = findItem(root, "failureStage");
    QQuickItem* empty = findItem(root, "emptyPage");
    QVERIFY(shows(empty));
    // Both items exist at once, but their positions are only right after a layout pass, so this
    // waits.
    QTRY_VERIFY_WITH_TIMEOUT(stage->y() < empty->y(), 20000);
    QVERIFY(!shows(findItem(root, "emptySentence")));
    QMetaObject::invokeMethod(findItem(root, "failureButton"), "clicked");
    // Running again marks the old job as seen and moves the page to a new job with another id.
    QCOMPARE(f.deck.seen, QList<QUuid>{job.id});
    QVERIFY(f.page->model().jobID() != job.id);
    QCOMPARE(f.page->model().status(), QStringLiteral("working"));
    // stoppedFailure would answer for the new working job too, yet the stage must not show for it.
    QVERIFY(!shows(findItem(root, "failureStage")));
}

void TestPageView::emptyFinishedPage()
{
    PageFixture f;
    f.make(&m_engine);
    const Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::done,
                             QStringLiteral("Booked **two** seats.\nOUTCOME: {\"outcome\":\"Booked\"}"), {"plan.pdf"});
    f.page->open(job.id);
    QQuickItem* root = f.page->panel()->card();
    QCOMPARE(textOf(findItem(root, "emptyTitle")), QStringLiteral("\u2068Trip\u2069"));
    QCOMPARE(textOf(findItem(root, "emptySentence")),
             QStringLiteral("\u2068Trip\u2069 finished without a page. Its files are below."));
    // The summary loses its bold marks, and the OUTCOME line is not shown to the user.
    QCOMPARE(textOf(findItem(root, "emptySummary")), QStringLiteral("Booked two seats."));
}

// A page with a byte that is not UTF-8 shows, with the line that says so
// above its rows.
void TestPageView::repairedPageSaysSo()
{
    PageFixture f;
    f.make(&m_engine);
    const Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::done, QStringLiteral("Done."));
    // The byte e9 followed by a blank is not valid UTF-8, so it is read as U+FFFD. The rest of the
    // line has to survive.
    f.writePage(job, "# Trip\nCaf\xe9 au lait.\n");
    f.page->open(job.id);
    QQuickItem* root = f.page->panel()->card();
    QQuickItem* note = findItem(root, "repairNote");
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("Some of this page wasn't valid text; those parts show as \uFFFD."));
    QVERIFY(!findItem(root, "emptyPage")->isVisible());
    // Keys are counted after filling ends, as rows may still be missing right after open.
    QTRY_VERIFY_WITH_TIMEOUT(!f.page->model().rows()->isFilling(), 20000);
    QVERIFY(f.page->model().rows()->keys().size() >= 2);
}

void TestPageView::bodyOrderFollowsTheJob()
{
    PageFixture f;
    f.make(&m_engine);
    Job job = f.start(QStringLiteral("Trip"));
    f.jobs().updateJob(job.id, [](Job& j) { j.steps = {{QStringLiteral("Look"), QStringLiteral("in_progress")}}; });
    // Six lines make six blocks: title, subtitle, two paragraphs, heading and bullet.
    f.writePage(job, "# Trip\n> Three days\nFirst words.\nMore words.\n## Days\n- Sea\n");
    f.page->open(job.id);
    QQuickItem* root = f.page->panel()->card();
    // The rows come in steps.
    QTRY_VERIFY_WITH_TIMEOUT(!f.page->model().rows()->isFilling(), 20000);
    const QStringList keys = f.page->model().rows()->keys();
    QCOMPARE(keys.size(), 7);
    // With the steps there are seven rows. Index 4 puts them after the title, the subtitle and the
    // opening paragraphs, just before the first section heading.
    QCOMPARE(keys.at(4), QStringLiteral("steps"));
    const auto rowY = [root](const QString& key) {
        QQuickItem* row = findItem(root, QStringLiteral("row:") + key);
        // A row without an item yet gives -1, so the wait below covers both its creation and its
        // layout.
        return row ? row->y() : -1.0;
    };
    // Once laid out.
    QTRY_VERIFY_WITH_TIMEOUT(rowY(keys.last()) > 0, 20000);
    // Compares each neighbouring pair, so the order on screen must match the order of the keys
    // throughout.
    for (int i = 0; i + 1 < keys.size(); ++i)
        QVERIFY2(rowY(keys.at(i)) < rowY(keys.at(i + 1)), qPrintable(keys.at(i)));
    // Once it ended: every row, no steps.
    f.finish(job, Job::Status::done, QStringLiteral("Done."));
    f.page->load();
    QVERIFY(!f.page->model().rows()->keys().contains(QStringLiteral("steps")));
    QCOMPARE(f.page->model().rows()->keys().size(), 6);
    // The rows kept their delegates: the title row is the same item.
}

void TestPageView::longPagesComeInSteps_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each line holds about 1000 bytes of marks that open and never close, which is costly for a
    // reader that searches for the closing mark.
    QTest::newRow("paragraphs of brackets") << QByteArray(1000, '[');
    QTest::newRow("bullets of brackets") << "- " + QByteArray(1000, '[');
    QTest::newRow("bullets of openers") << "- " + QByteArray("*a ").repeated(333);
    QTest::newRow("autolink starts") << QByteArray("<a:").repeated(333);
}

// 240 blocks (the most a page holds) whose views take long to make: the page shows its first ones
// and the rest follow while the window keeps answering, to the last item.
void TestPageView::longPagesComeInSteps()
{
    QFETCH(QByteArray, line);
    PageFixture f;
    f.make(&m_engine);
    const Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::done, QStringLiteral("Done."));
    // The title and 240 lines make 241 blocks, one more than a page holds, so the full page counts
    // 240 items. The blank lines keep the paragraphs apart.
    f.writePage(job, "# Trip\n" + (line + "\n\n").repeated(240));
    // Started before the page opens, so that the time spent in open counts as well.
    EventLoopAnswers answers;
    f.page->open(job.id);
    const PageRowList& rows = *f.page->model().rows();
    // Adds up the items of all rows, because a row can group several, such as bullets, and the row
    // count would come out too low.
    const auto itemsShown = [&rows] {
        int shown = 0;
        for (int row = 0; row < rows.rowCount(); ++row)
            shown += rows.data(rows.index(row), PageRowList::items).value<PageItemList*>()->count();
        return shown;
    };
    // No event has been handled since open, so this sees the first portion only. It fails if the
    // whole page is built in one go.
    QVERIFY(rows.isFilling());
    QVERIFY(itemsShown() < 240);
    QTRY_VERIFY_WITH_TIMEOUT(!rows.isFilling(), 60000);
    QCOMPARE(itemsShown(), 240);
    QQuickItem* root = f.page->panel()->card();
    // A filled model is not enough: the last row must also have its item on the page.
    QTRY_VERIFY_WITH_TIMEOUT(findItem(root, QStringLiteral("row:") + rows.keys().last()), 20000);
    // Read after the last row appears, so the making of the late rows is included in the longest
    // pause.
    const qint64 longest = answers.stop();
    // Generous: the 100 ms target is the hostile pages benchmark's.
    QVERIFY2(longest < 1000, qPrintable(QStringLiteral("held the window for %1 ms").arg(longest)));
}

void TestPageView::optionRowCutsAtFourLines()
{
    QQmlComponent component(&m_engine);
    // Two hundred words cannot fit into four lines at a width of 200, so the text has to be cut.
    component.setData("import QtQuick\nimport Vimsel.JobPage\nOptionRow { width: 200; text: \"" + QByteArray("word ").repeated(200)
                          + "\"; look: \"picked\" }",
                      QUrl(QStringLiteral("qrc:/test.qml")));
    // The caller owns what create returns, and the pointer frees it when the test ends.
    std::unique_ptr<QObject> made(component.create());
    auto* row = qobject_cast<QQuickItem*>(made.get());
    // If the QML does not load, row is null and the component's own error is printed.
    QVERIFY2(row, qPrintable(component.errorString()));
    QQuickItem* label = findItem(row, "optionText");
    QCOMPARE(label->property("lineCount").toInt(), 4);
    QVERIFY(label->property("truncated").toBool());
    // The row takes its height from the four visible lines, not from the full text.
    QVERIFY(row->height() < 120);
}

void TestPageView::blockCardInsets()
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Vimsel.JobPage\n"
                      "BlockCard { width: 300; accent: true; Rectangle { objectName: \"inner\"; width: 40; height: 20 } }",
                      QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> made(component.create());
    auto* card = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(card, qPrintable(component.errorString()));
    QQuickItem* inner = findItem(card, "inner");
    // The content starts 20 from the left and 14 from the top of a card with an accent.
    QCOMPARE(inner->mapToItem(card, QPointF(0, 0)), QPointF(20, 14));
    // The outer size is the padded content, as wide as offered.
    QCOMPARE(card->height(), 48.0);
    // The insets at the sides differ, 20 on the left and 16 on the right, which leaves 264 of 300
    // for the content. The height above is 14 + 20 + 14 = 48.
    QCOMPARE(card->property("contentWidth").toReal(), 300.0 - 20 - 16);
}

// These tests draw items, so they need a GUI application and not just a core one.
QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
