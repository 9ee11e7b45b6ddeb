/*
 * Checks how the caption bar splits its text into spoken, current and coming parts, how long a
 * text stays up, and when the bar shows, fades and hides. The splitting and timing rules are
 * static functions tested from tables. The rest runs on a Fixture, where a fake clock drives the
 * delays and a fake surface writes each request into a log. A fade ends only when the test calls
 * the callback the surface kept, so a test can act in the middle of one.
 */
#include "FakeClock.h"
#include "panels/CaptionBar.h"

#include <QTest>

using namespace vimsel;

namespace {

// The caption window: records what the bar asked; fades end when told.
struct FakeSurface final : CaptionBar::Surface {
    // The log and the screen flag belong to the Fixture; a test can change the flag after the
    // surface is made.
    QStringList* log;
    bool* hasScreen;
    bool visible = false;
    // Empty until fadeOut runs. Calling it plays the end of the fade, and calling it earlier would
    // throw.
    std::function<void()> fading;

    FakeSurface(QStringList* l, bool* screen) : log(l), hasScreen(screen) {}
    bool place() override
    {
        log->append(QStringLiteral("place"));
        // False tells the bar that there is no screen to go on.
        return *hasScreen;
    }
    bool isVisible() const override { return visible; }
    void fadeIn() override
    {
        visible = true;
        log->append(QStringLiteral("fadeIn"));
    }
    // Leaves visible true: as on a real screen, a fading window still shows until hide().
    void fadeOut(std::function<void()> done) override
    {
        log->append(QStringLiteral("fadeOut"));
        fading = std::move(done);
    }
    void restore() override { log->append(QStringLiteral("restore")); }
    void hide() override
    {
        visible = false;
        log->append(QStringLiteral("hide"));
    }
};

struct Fixture {
    test::FakeClock clock;
    // Takes the clock above by reference, so the clock has to stay declared first.
    CaptionBar bar{clock};
    QStringList log;
    bool hasScreen = true;
    // Null until the bar asks the factory for a surface.
    FakeSurface* surface = nullptr;

    Fixture()
    {
        // The factory captures this, so a Fixture must stay where it was made.
        bar.setSurfaceFactory([this] {
            auto made = std::make_unique<FakeSurface>(&log, &hasScreen);
            // Noted before the pointer is handed over: the bar owns the surface and the test only
            // looks at it.
            surface = made.get();
            return made;
        });
    }
};

} // namespace

class TestCaptionBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionParts_data();
    void captionParts();
    void readingSeconds_data();
    void readingSeconds();
    void widthRule();
    void textAndRevealAreClamped();
    void hideWaitsAndFades();
    void showDuringFadeKeepsTheBar();
    void showBeforeTheDelayCancelsTheHide();
    void noScreenStillCounts();
};

void TestCaptionBar::captionParts_data()
{
    QTest::addColumn<QString>("text");
    // Counts characters as a reader sees them, not UTF-16 units.
    QTest::addColumn<int>("revealed");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("after");

    // With nothing revealed there is no current word, not even the first.
    QTest::newRow("nothing spoken") << "Hello there world" << 0 << "" << "" << "Hello there world";
    QTest::newRow("all spoken") << "Hello there world" << 17 << "Hello there world" << "" << "";
    QTest::newRow("inside a word") << "Hello there world" << 8 << "Hello " << "there" << " world";
    // Six characters take in the blank, so the current word is already the next one.
    QTest::newRow("just after a blank") << "Hello there world" << 6 << "Hello " << "there" << " world";
    // Five end on the last letter of Hello, which stays the current word until the blank is passed
    // as well.
    QTest::newRow("on the blank") << "Hello there world" << 5 << "" << "Hello" << " there world";
    QTest::newRow("no whitespace") << "Supercalifragilistic" << 4 << "" << "Supercalifragilistic" << "";
    QTest::newRow("negative") << "One two" << -3 << "" << "" << "One two";
    QTest::newRow("beyond the end") << "One two" << 40 << "One two" << "" << "";
    QTest::newRow("line break is whitespace") << "one\ntwo three" << 5 << "one\n" << "two" << " three";
    // A flag and an accented letter written with a combining mark count once.
    QTest::newRow("graphemes") << QString::fromUtf8("🇫🇷 cafe\u0301 noir") << 5
                               << QString::fromUtf8("🇫🇷 ") << QString::fromUtf8("cafe\u0301") << " noir";
}

void TestCaptionBar::captionParts()
{
    QFETCH(QString, text);
    QFETCH(int, revealed);
    QFETCH(QString, before);
    QFETCH(QString, word);
    QFETCH(QString, after);
    QCOMPARE(CaptionBar::captionParts(text, revealed), (CaptionBar::Parts{before, word, after}));
}

void TestCaptionBar::readingSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    const auto words = [](int n) { return QStringList(n, QStringLiteral("word")).join(QLatin1Char(' ')); };
    // The rows fit 1 s plus 0.34 s a word, held between 3 and 12 s. No words would give 1 and are
    // raised to 3, ten give 1 + 3.4 = 4.4, and forty would give 14.6 but stop at 12.
    QTest::newRow("empty") << "" << 3.0;
    QTest::newRow("10 words") << words(10) << 4.4;
    QTest::newRow("30 words") << words(30) << 11.2;
    QTest::newRow("40 words") << words(40) << 12.0;
    QTest::newRow("runs of blanks count once") << QString("a    b  c d e f g h i j") << 4.4;
    // Only blanks split, so the first three letters count as one word and the text has ten. Twelve
    // words would give 5.08.
    QTest::newRow("tabs and newlines do not split") << QString("a\tb\nc d e f g h i j k l") << 4.4;
}

void TestCaptionBar::readingSeconds()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QVERIFY(qFuzzyCompare(CaptionBar::readingSeconds(text), seconds));
}

void TestCaptionBar::widthRule()
{
    QVERIFY(!CaptionBar::wraps(680));
    QVERIFY(!CaptionBar::wraps(684));
    // The limit lies somewhere above 684 and below 700; these rows don't fix it more closely.
    QVERIFY(CaptionBar::wraps(700));
}

void TestCaptionBar::textAndRevealAreClamped()
{
    Fixture f;
    f.bar.show(QString(400, QLatin1Char('a')));
    QCOMPARE(f.bar.text().size(), 260);
    QCOMPARE(f.bar.revealed(), 0);
    f.bar.reveal(400);
    // Held to the shortened text's 260 characters, not to the 400 that were passed in.
    QCOMPARE(f.bar.revealed(), 260);
    f.bar.reveal(-3);
    QCOMPARE(f.bar.revealed(), 0);

    // Whole: fully revealed against the shortened text, read by the long one.
    f.bar.showWhole(QString(400, QLatin1Char('b')));
    QCOMPARE(f.bar.revealed(), 260);
}

void TestCaptionBar::hideWaitsAndFades()
{
    Fixture f;
    f.bar.show(QStringLiteral("One line"));
    f.bar.show(QStringLiteral("Another line"));
    // The second show places the bar again for its new text but doesn't fade it in, since it is
    // visible already.
    QCOMPARE(f.log, (QStringList{"place", "fadeIn", "place"}));
    f.bar.finish(2);
    // finish() reveals the whole text at once, all 12 characters, before its delay starts.
    QCOMPARE(f.bar.revealed(), 12);
    f.clock.advance(1.9);
    QVERIFY(!f.log.contains("fadeOut"));
    // 1.9 and then 2.1 s lie on either side of the 2 s delay, so rounding can't decide the result.
    f.clock.advance(0.2);
    QCOMPARE(f.log.last(), QStringLiteral("fadeOut"));
    f.surface->fading();
    QCOMPARE(f.log.last(), QStringLiteral("hide"));
    QCOMPARE(f.bar.text(), QStringLiteral("Another line"));
}

void TestCaptionBar::showDuringFadeKeepsTheBar()
{
    Fixture f;
    f.bar.show(QStringLiteral("First"));
    f.bar.finish(0.5);
    f.clock.advance(0.5);
    f.bar.show(QStringLiteral("Second"));
    // The old fade ends after the new text came. Its callback must do nothing now: restore stays
    // the last entry and no hide follows.
    f.surface->fading();
    QCOMPARE(f.log.last(), QStringLiteral("restore"));
    QVERIFY(f.surface->visible);
    QCOMPARE(f.bar.text(), QStringLiteral("Second"));
}

void TestCaptionBar::showBeforeTheDelayCancelsTheHide()
{
    Fixture f;
    f.bar.show(QStringLiteral("First"));
    f.bar.finish(1);
    f.bar.show(QStringLiteral("Second"));
    // Goes well past the 1 s delay, so a hide that was still waiting would show up in the log.
    f.clock.advance(5);
    QVERIFY(!f.log.contains("fadeOut"));
    QCOMPARE(f.clock.pendingCount(), size_t(0));
}

void TestCaptionBar::noScreenStillCounts()
{
    Fixture f;
    f.hasScreen = false;
    f.bar.show(QStringLiteral("Nowhere to go"));
    // A show with no screen still counts as a new caption, and revealing goes on as usual.
    QCOMPARE(f.bar.generation(), 1);
    QVERIFY(!f.log.contains("fadeIn"));
    f.bar.reveal(3);
    QCOMPARE(f.bar.revealed(), 3);
}

// The fake surface opens no window, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestCaptionBar)
#include "tst_captionbar.moc"
