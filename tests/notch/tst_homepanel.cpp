// The home panel's controller as event tables: a fake clock, pointer and
// window, a real store in a temporary data folder.

#include "HomeFixture.h"

#include "store/Store.h"

#include <QTest>

using namespace vimsel;
using test::HomeFixture;
using Page = HomePanel::Page;

// Each test builds its own HomeFixture, and time passes only through its clock, so a limit can be
// tested from just below and just above. show(false, …) opens a peek that follows the pointer,
// show(true, …) a panel that stays, which state().pinned() reports.
class HomePanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peekClosesWhenThePointerLeaves();
    void toggleIsIgnoredRightAfterAClickOutside_data();
    void toggleIsIgnoredRightAfterAClickOutside();
    void toggleMakesAPeekStay();
    void stayingClosesOnEscapeAndOwnClicks();
    void escapeAnswersAQuestionFirst();
    void showWithinTheCloseKeepsPageAndSuggestions();
    void settingsAlwaysStays();
    void refitGrowsAtOnceAndShrinksLater();
    void jobChangesRefitOnceAfterTheDebounce();
    void morningBrief_data();
    void morningBrief();
    void briefClosesAfterNineSecondsUnlessPinned_data();
    void briefClosesAfterNineSecondsUnlessPinned();
    void briefSuggestions();
};

void HomePanelTest::peekClosesWhenThePointerLeaves()
{
    HomeFixture f;
    f.panel->show(false, Page::Home);
    // Advancing by zero runs what is due right now. wantsOpen() answers without it, while
    // showing() is checked after it.
    f.clock.advance(0);
    QVERIFY(f.showing());
    QVERIFY(f.panel->state().open());
    QVERIFY(!f.surface->holding);
    // Away for less than 0.18 s, then back: it stays.
    f.move({100, 600});
    f.clock.advance(0.1);
    f.move({960, 20});
    f.clock.advance(0.5);
    QVERIFY(f.showing());
    // Away for good: it closes, then is ordered out 0.32 s later.
    f.move({100, 600});
    // Just past the 0.18 s limit. The wish and the open state drop together, but the window stays
    // visible until the closing time is over.
    f.clock.advance(0.19);
    QVERIFY(!f.panel->wantsOpen());
    QVERIFY(!f.panel->state().open());
    QVERIFY(f.surface->visible);
    f.clock.advance(0.33);
    QVERIFY(!f.surface->visible);
    QCOMPARE(f.surface->outs, 1);
}

void HomePanelTest::toggleIsIgnoredRightAfterAClickOutside_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("opens");
    // The span in which a toggle is ignored ends somewhere between 0.5 and 0.7 s after the click.
    QTest::newRow("0.5 s") << 0.5 << false;
    QTest::newRow("0.7 s") << 0.7 << true;
}

void HomePanelTest::toggleIsIgnoredRightAfterAClickOutside()
{
    QFETCH(double, after);
    QFETCH(bool, opens);
    HomeFixture f;
    f.panel->toggle();
    f.clock.advance(0);
    QVERIFY(f.showing());
    QVERIFY(f.panel->state().pinned());
    // A click inside the frame leaves it open; one outside closes it.
    f.panel->pointerPressed({960, 40});
    QVERIFY(f.showing());
    // Closes the panel and starts that span. Without it, a click outside that also triggers the
    // toggle would close the panel and open it again.
    f.panel->pointerPressed({100, 900});
    QVERIFY(!f.panel->wantsOpen());
    f.clock.advance(after);
    f.panel->toggle();
    f.clock.advance(0);
    QCOMPARE(f.panel->wantsOpen(), opens);
}

void HomePanelTest::toggleMakesAPeekStay()
{
    HomeFixture f;
    f.panel->show(false, Page::Home);
    f.clock.advance(0);
    // Toggling a peek turns it into a panel that stays instead of closing it. The surface then
    // holds, and a whole second with the pointer away changes nothing.
    f.panel->toggle();
    QVERIFY(f.panel->state().pinned());
    QVERIFY(f.surface->holding);
    f.move({100, 600});
    f.clock.advance(1);
    QVERIFY(f.showing());
    // A toggle of a panel that stays closes it.
    f.panel->toggle();
    QVERIFY(!f.panel->wantsOpen());
    QVERIFY(!f.surface->holding);
}

void HomePanelTest::stayingClosesOnEscapeAndOwnClicks()
{
    HomeFixture f;
    f.panel->show(true, Page::Home);
    f.clock.advance(0);
    // With true the press leaves the panel open; with false, further down, it closes it as Escape
    // does.
    f.panel->pressedInOwnWindow(true);
    QVERIFY(f.showing());
    f.panel->escapePressed();
    QVERIFY(!f.panel->wantsOpen());
    // Lets the close finish, so that the next show starts from a closed panel.
    f.clock.advance(1);
    f.panel->show(true, Page::Home);
    f.clock.advance(0);
    f.panel->pressedInOwnWindow(false);
    QVERIFY(!f.panel->wantsOpen());
    // A peek ignores Escape; it goes when the pointer leaves.
    f.clock.advance(1);
    f.panel->show(false, Page::Home);
    f.panel->escapePressed();
    QVERIFY(f.panel->wantsOpen());
}

void HomePanelTest::escapeAnswersAQuestionFirst()
{
    HomeFixture f;
    const JobSnapshot running = test::job(QStringLiteral("Research"), JobSnapshot::Status::working);
    f.jobs.running = {running};
    f.panel->show(true, Page::Home);
    f.clock.advance(0);
    // Puts the question whether to stop this job on the panel. While it is open, Escape takes back
    // the question and Return confirms it.
    f.panel->state().setStopping(running.id);
    // One press seen twice (the grab and the desktop-wide watch) only answers the question.
    f.panel->escapePressed();
    f.panel->escapePressed();
    QVERIFY(!f.panel->state().stopping());
    QVERIFY(f.panel->wantsOpen());
    // Enough time for the next Escape to count as a new press; the second one above, with no time
    // in between, was swallowed.
    f.clock.advance(0.2);
    f.panel->state().setStopping(running.id);
    f.panel->returnPressed();
    // The one call names the job the question was about, which shows that neither Escape reached
    // the job.
    QCOMPARE(f.jobs.calls, QStringList{"stop " + running.id.toString(QUuid::WithoutBraces)});
    QVERIFY(!f.panel->state().stopping());
    // Return without a question does nothing; the next Escape closes.
    f.panel->returnPressed();
    QCOMPARE(f.jobs.calls.size(), 1);
    f.panel->escapePressed();
    QVERIFY(!f.panel->wantsOpen());
}

void HomePanelTest::showWithinTheCloseKeepsPageAndSuggestions()
{
    HomeFixture f;
    f.panel->showMorningBrief();
    f.clock.advance(0);
    QVERIFY(f.showing());
    f.panel->showPage(Page::Settings);
    QVERIFY(f.panel->state().pinned());
    f.panel->hide();
    // Still within the 0.32 s that closing takes, so the show below must cancel the pending
    // order-out. Otherwise the window would vanish during the second that follows, and `outs`
    // would be 1.
    f.clock.advance(0.2);
    f.panel->show(true, Page::Settings);
    f.clock.advance(1);
    QVERIFY(f.showing());
    QCOMPARE(f.surface->outs, 0);
    QCOMPARE(f.panel->state().page(), Page::Settings);
    QVERIFY(!f.panel->state().morning().isEmpty());
    // Closed for good, the state is reset.
    f.panel->hide();
    // Past the closing time the window is ordered out, and the page, the suggestions and the pin
    // are reset along with it. Until then they are kept for a show that comes in time.
    f.clock.advance(0.33);
    QCOMPARE(f.surface->outs, 1);
    QCOMPARE(f.panel->state().page(), Page::Home);
    QVERIFY(f.panel->state().morning().isEmpty());
    QVERIFY(!f.panel->state().pinned());
}

void HomePanelTest::settingsAlwaysStays()
{
    HomeFixture f;
    f.panel->showPage(Page::Settings);
    f.clock.advance(0);
    QVERIFY(f.panel->state().pinned());
    // Centred on the 1920 wide screen: 960 less half of 560. The home page is narrower, 480, and
    // starts at 720.
    QCOMPARE(f.surface->rect, QRectF(960 - 280, 0, 560, 300));
    f.panel->showPage(Page::Home);
    // Going back from the settings does not undo the pin, so the panel does not turn into a peek.
    QVERIFY(f.panel->state().pinned());
    QCOMPARE(f.panel->state().shape(), QSizeF(480, 300));
}

void HomePanelTest::refitGrowsAtOnceAndShrinksLater()
{
    HomeFixture f;
    f.panel->show(false, Page::Home);
    f.clock.advance(0);
    QCOMPARE(f.surface->rect, QRectF(720, 0, 480, 300));
    // A running job makes it wide: the window grows before the shape.
    f.jobs.running = {test::job(QStringLiteral("Research"), JobSnapshot::Status::working)};
    f.surface->height = 2000;
    f.panel->refit();
    // The window is 800 wide and limited to 1056 - 30 = 1026 in height. The shape keeps the full
    // measured 2000, so the two may differ.
    QCOMPARE(f.surface->rect, QRectF(560, 0, 800, 1056 - 30));
    QCOMPARE(f.panel->state().shape(), QSizeF(800, 2000));
    QVERIFY(f.panel->state().wide());
    // Back to narrow: the shape first, the window 0.4 s later.
    f.jobs.running.clear();
    f.surface->height = 200;
    f.panel->refit();
    // The window keeps its old width while the shape gets narrower inside it; taking it in at once
    // would cut the shape off.
    QCOMPARE(f.surface->rect.width(), 800.0);
    f.clock.advance(0.39);
    QCOMPARE(f.surface->rect.width(), 800.0);
    f.clock.advance(0.02);
    QCOMPARE(f.surface->rect, QRectF(720, 0, 480, 200));
    // A newer refit cancels an older shrink.
    f.surface->height = 100;
    f.panel->refit();
    // Asked for within the 0.4 s of the shrink to 100. If that one still ran, the window could end
    // at 100 instead of 150.
    f.surface->height = 150;
    f.panel->refit();
    f.clock.advance(0.5);
    QCOMPARE(f.surface->rect.height(), 150.0);
    // Measured below 60 it is given 60.
    f.surface->height = 10;
    f.panel->refit();
    QCOMPARE(f.panel->state().shape().height(), 60.0);
}

void HomePanelTest::jobChangesRefitOnceAfterTheDebounce()
{
    HomeFixture f;
    f.panel->show(false, Page::Home);
    f.clock.advance(0);
    // Opening has already set frames, so the test counts from here.
    const qsizetype frames = f.surface->frames.size();
    f.jobs.running = {test::job(QStringLiteral("Research"), JobSnapshot::Status::working)};
    f.jobs.onJobsChanged();
    f.clock.advance(0.03);
    // The second change comes 0.03 s after the first. Nothing has moved at 0.08 s, and by 0.10 s
    // both have led to a single new frame.
    Q_EMIT f.deck.changed();
    f.clock.advance(0.05);
    QCOMPARE(f.surface->frames.size(), frames);
    f.clock.advance(0.02);
    QCOMPARE(f.surface->frames.size(), frames + 1);
    QCOMPARE(f.surface->rect.width(), 800.0);
    // A panel gone leaves the hooks harmless.
    f.panel.reset();
    // The fixture still has the hook after the panel is deleted, so calling it must not reach the
    // old object, neither now nor when the clock moves on.
    f.jobs.onJobsChanged();
    f.clock.advance(1);
}

void HomePanelTest::morningBrief_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("onCall");
    QTest::addColumn<bool>("shown");
    QTest::newRow("04:59") << QTime(4, 59) << false << false;
    QTest::newRow("05:00") << QTime(5, 0) << false << true;
    QTest::newRow("during a call") << QTime(9, 0) << true << false;
}

void HomePanelTest::morningBrief()
{
    QFETCH(QTime, time);
    QFETCH(bool, onCall);
    QFETCH(bool, shown);
    HomeFixture f;
    f.now = QDateTime(QDate(2026, 3, 2), time);
    f.detector.onCall = onCall;
    f.panel->showMorningBrief();
    f.clock.advance(0);
    QCOMPARE(f.showing(), shown);
    // The date is stored only when the brief really shows. One refused during a call leaves the
    // setting empty and so does not use up the day.
    QCOMPARE(f.store->settings().morningBriefShown, shown ? QStringLiteral("2026-03-02") : QString());
    QVERIFY(!f.panel->state().pinned());
    // Once a day.
    if (shown) {
        f.panel->hide();
        // Lets the close finish, so that the second brief is refused because of the stored date
        // and not because a panel is still open.
        f.clock.advance(1);
        f.panel->showMorningBrief();
        QVERIFY(!f.panel->wantsOpen());
    }
}

void HomePanelTest::briefClosesAfterNineSecondsUnlessPinned_data()
{
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("pointerNear");
    QTest::addColumn<bool>("stays");
    QTest::newRow("left alone") << false << false << false;
    QTest::newRow("pointer near") << false << true << true;
    QTest::newRow("made to stay") << true << false << true;
}

void HomePanelTest::briefClosesAfterNineSecondsUnlessPinned()
{
    QFETCH(bool, pin);
    QFETCH(bool, pointerNear);
    QFETCH(bool, stays);
    HomeFixture f;
    f.panel->showMorningBrief();
    // With the 8.5 s below this makes 9.5 s, half a second past the brief's limit.
    f.clock.advance(1);
    if (pin)
        f.panel->toggle();
    // The pointer stays where the brief found it; the peek watch sees no move.
    f.pointer = pointerNear ? QPointF(960, 310) : QPointF(100, 900);
    // The near pointer, at y 310, is a little below the panel and still keeps it open; the far one
    // lets it close when the time is up.
    f.clock.advance(8.5);
    QCOMPARE(f.panel->wantsOpen(), stays);
}

void HomePanelTest::briefSuggestions()
{
    HomeFixture f;
    // Two meetings on the same day; the brief names only the earlier one, so lunch must not show
    // up below.
    f.detector.events = {{QStringLiteral("A very long planning meeting with the whole team"),
                          QDateTime(QDate(2026, 3, 2), QTime(10, 30))},
                         {QStringLiteral("Lunch"), QDateTime(QDate(2026, 3, 2), QTime(12, 0))}};
    f.deck.deck = {test::job(QStringLiteral("Notes"))};
    f.panel->showMorningBrief();
    // The title is cut to 30 characters here and to 40 in the line below. The marks U+2068 and
    // U+2069 around it isolate its writing direction from the sentence.
    QCOMPARE(f.panel->state().morning(),
             (QStringList{QStringLiteral("Prep me for \u2068A very long planning meeting w\u2069"),
                          QStringLiteral("What's on my screen?")}));
    // value_or turns a missing line into a plain failure of this check, and the next check may
    // then dereference it.
    QVERIFY(f.panel->state().morningLine().value_or(QString()).startsWith(
        QStringLiteral("Your first meeting is \u2068A very long planning meeting with the wh\u2069 at ")));
    QVERIFY(f.panel->state().morningLine()->endsWith(QStringLiteral(". One result came in overnight.")));
    // With the brief showing, a waiting result does not make the panel wide.
    QVERIFY(!f.panel->state().wide());
}

// Window, pointer and clock are fakes, so a core application without a display is enough.
QTEST_GUILESS_MAIN(HomePanelTest)
#include "tst_homepanel.moc"
