/*
 * Drives WritingText on a FakeClock, so each character appears only when a test advances the time.
 * start() sets a text to write, the changed signal announces steps, and liveRuns() or shownText()
 * tell what is visible. The tests cover rewriting one text into another, pauses between
 * characters, waiting for a VoicePace, cancelling, and the static functions that build still
 * pictures and paint runs.
 */
#include "FakeClock.h"

#include "kit/mark/RendersStill.h"
#include "voice/VoicePace.h"
#include "voice/WritingText.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

using Run = WritingText::Run;
using Style = WritingText::Run::Style;

// What the writer shows after each change, as text with the struck part in
// [brackets] and the pen as |.
struct Recorder {
    // The connection captures this and has no context object, so the recorder must stay in place
    // for as long as the text can emit changed.
    explicit Recorder(WritingText& text)
    {
        QObject::connect(&text, &WritingText::changed, [this, &text] {
            QString frame;
            for (const Run& run : text.liveRuns())
                frame += run.style == Style::struck ? u'[' + run.text + u']'
                         : run.style == Style::pen  ? QStringLiteral("|")
                                                    : run.text;
            // Signals that leave the picture as it was add no frame, so the expected lists hold
            // visible changes only. A picture that returns later would be recorded again.
            if (frames.isEmpty() || frames.last() != frame)
                frames << frame;
        });
    }
    QStringList frames;
};

} // namespace

class TestWritingText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rewrites_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("frames");
        // The differing word is struck whole, removed from its end, and only then is the new one
        // typed. The pen shows while typing, and the last frame differs from the one before only
        // by losing it.
        QTest::newRow("Hello world to Hello there")
            << "Hello world" << "Hello there"
            << QStringList{"Hello world", "Hello [world]", "Hello [worl]", "Hello [wor]", "Hello [wo]", "Hello [w]", "Hello ",
                           "Hello t|", "Hello th|", "Hello the|", "Hello ther|", "Hello there|", "Hello there"};
        // Text on both sides of the change stays. Both spaces around "two" survive, hence the
        // double space in "one  three" before "2" is typed between them.
        QTest::newRow("one two three to one 2 three")
            << "one two three" << "one 2 three"
            << QStringList{"one two three", "one [two] three", "one [tw] three", "one [t] three", "one  three", "one 2| three",
                           "one 2 three"};
        // The new text begins with "Hello", yet the word is struck and typed again, as the old
        // text has no space after it. In the next row the space is there, and "Hello " is kept.
        QTest::newRow("Hello to Hello world")
            << "Hello" << "Hello w"
            << QStringList{"Hello", "[Hello]", "[Hell]", "[Hel]", "[He]", "[H]", "", "H|", "He|", "Hel|", "Hell|", "Hello|",
                           "Hello |", "Hello w|", "Hello w"};
        QTest::newRow("Hello space to Hello world") << "Hello " << "Hello wo"
                                                    << QStringList{"Hello ", "Hello w|", "Hello wo|", "Hello wo"};
        // One frame is expected, so start() must still lead to a changed signal when there is
        // nothing to rewrite.
        QTest::newRow("same again") << "Same" << "Same" << QStringList{"Same"};
        QTest::newRow("to empty") << "ab" << "" << QStringList{"ab", "[ab]", "[a]", ""};
    }
    void rewrites()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, frames);
        FakeClock clock;
        // With a callback that returns true the whole text is there right after start(), before
        // the clock moves.
        WritingText text({&clock, nullptr, [] { return true; }}, 40, false);
        text.start(from, 0);
        QCOMPARE(text.shownText(), from);
        WritingText live({&clock, nullptr, {}}, 40, false);
        live.start(from, 0);
        clock.advance(60);
        QCOMPARE(live.shownText(), from);
        // Attached only once the old text is complete, so typing that text leaves no frames in the
        // list.
        Recorder recorder(live);
        live.start(to, 0);
        clock.advance(60);
        QCOMPARE(recorder.frames, frames);
        QCOMPARE(live.shownText(), to);
        QVERIFY(!live.pen());
        QVERIFY(!live.struck());
    }

    void speeds_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("character");
        QTest::addColumn<double>("seconds");
        // Speeds below 5 count as 5, so a letter at speed 3 takes 1/5 = 0.2 s. A space takes 1.6
        // times as long, a stop or line feed 5 times.
        QTest::newRow("3 letter") << 3.0 << "a" << 0.2;
        QTest::newRow("3 space") << 3.0 << " " << 0.32;
        QTest::newRow("3 stop") << 3.0 << "." << 1.0;
        QTest::newRow("40 letter") << 40.0 << "a" << 0.025;
        QTest::newRow("40 line feed") << 40.0 << "\n" << 0.125;
    }
    void speeds()
    {
        QFETCH(double, speed);
        QFETCH(QString, character);
        QFETCH(double, seconds);
        FakeClock clock;
        WritingText text({&clock, nullptr, {}}, speed, false);
        text.start(QStringLiteral("a") + character + QStringLiteral("b"), 0);
        clock.advance(0);
        // Checks each deadline from 1 ns before to 1 ns after. For "3 stop" the stop appears at
        // 0.2 s and "b" at 0.2 + 1.0 = 1.2 s, since a pause depends on the character just written.
        clock.advance(1.0 / std::max(speed, 5.0) - 1e-9);
        QCOMPARE(text.shownText(), QStringLiteral("a"));
        clock.advance(2e-9);
        QCOMPARE(text.shownText(), QStringLiteral("a") + character);
        clock.advance(seconds - 2e-9);
        QCOMPARE(text.shownText(), QStringLiteral("a") + character);
        clock.advance(2e-9);
        QCOMPARE(text.shownText(), QStringLiteral("a") + character + QStringLiteral("b"));
    }

    void voicePacing()
    {
        FakeClock clock;
        VoicePace pace(clock);
        const auto wait = [&](const QString& c) {
            return WritingText::pause(c, true, 0.2, &pace, clock.now());
        };
        // The 0.2 passed in is not what comes back: with the voice followed but idle, a letter
        // takes 1/70 s.
        QCOMPARE(wait("a").seconds, 1.0 / 70);
        const int generation = pace.lineQueued();
        QVERIFY(wait("a").hold);
        QCOMPARE(wait("a").seconds, 0.06);
        clock.advance(2.5);
        // The line is still queued, but 2.5 s after the last change the writer no longer holds for
        // it.
        QVERIFY(!wait("a").hold);
        pace.lineStarted(generation);
        QCOMPARE(wait("a").seconds, 1.0 / 17);
        QCOMPARE(wait(".").seconds, 5.0 / 17);
        QCOMPARE(wait("\n").seconds, 5.0 / 17);
        // No finish was reported; past 120 s the line no longer counts as speaking, and the idle
        // pace returns.
        clock.advance(121);
        QCOMPARE(wait("a").seconds, 1.0 / 70);

        // The writer holds in 0.06 s steps until 2.5 s after the last change.
        VoicePace waiting(clock);
        waiting.lineQueued();
        WritingText text({&clock, &waiting, {}}, 40, true);
        text.start(QStringLiteral("ab"), 0);
        clock.advance(0);
        QCOMPARE(text.shownText(), QStringLiteral("a"));
        clock.advance(2.4);
        QCOMPARE(text.shownText(), QStringLiteral("a"));
        // Steps of 0.06 s first pass 2.5 s at 42 × 0.06 = 2.52 s, so "b" is out by 2.6 s.
        clock.advance(0.2);
        QCOMPARE(text.shownText(), QStringLiteral("ab"));
    }

    void cancelKeepsWhatIsShown()
    {
        FakeClock clock;
        WritingText text({&clock, nullptr, {}}, 5, false);
        text.start(QStringLiteral("abcdef"), 1);
        // After the delay of 1 s, letters come every 0.2 s: "a" at 1.0, "b" at 1.2, "c" at 1.4.
        // The "d" due at 1.6 is cancelled.
        clock.advance(1.5);
        text.cancel();
        clock.advance(10);
        QCOMPARE(text.shownText(), QStringLiteral("abc"));
        // Unlike a finished text, a cancelled one keeps its pen, here after the third character.
        QCOMPARE(text.pen(), std::optional<int>(3));
        text.start(QStringLiteral("abcdef"), 0);
        clock.advance(10);
        QCOMPARE(text.shownText(), QStringLiteral("abcdef"));
    }

    void graphemesAreCharacters()
    {
        FakeClock clock;
        WritingText text({&clock, nullptr, {}}, 5, false);
        const QString flag = QString::fromUtf8("\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa");
        text.start(flag + QStringLiteral("e\u0301"), 0);
        clock.advance(0);
        QCOMPARE(text.shownText(), flag);
        // The flag takes several UTF-16 units but is one entry, so it is never shown in part.
        QCOMPARE(text.shown().size(), 1);
    }

    void stillRendering()
    {
        const QString text = QStringLiteral("Hello");
        // No empty written run is made before the pen at 0. A position past the end, such as 9 for
        // five letters, gives plain written text without a pen.
        QCOMPARE(WritingText::stillRuns(text, 0),
                 (QList<Run>{{QStringLiteral("\u258F"), Style::pen}, {text, Style::hidden}}));
        QCOMPARE(WritingText::stillRuns(text, 2),
                 (QList<Run>{{QStringLiteral("He"), Style::written}, {QStringLiteral("\u258F"), Style::pen},
                             {QStringLiteral("llo"), Style::hidden}}));
        QCOMPARE(WritingText::stillRuns(text, 9), (QList<Run>{{text, Style::written}}));
        QCOMPARE(WritingText::struckRuns(text, QStringLiteral("ll")),
                 (QList<Run>{{QStringLiteral("He"), Style::written}, {QStringLiteral("ll"), Style::struck},
                             {QStringLiteral("o"), Style::written}}));
        // The search respects case, and a part that is not found strikes nothing.
        QCOMPARE(WritingText::struckRuns(text, QStringLiteral("LL")), (QList<Run>{{text, Style::written}}));

        FakeClock clock;
        WritingText live({&clock, nullptr, {}}, 40, false);
        // Outside still rendering content() returns no runs, even with a pen position. When still,
        // the position wins over the struck part.
        QCOMPARE(live.content(text, 2, std::nullopt), QList<Run>{});
        setRendersStill(true);
        QCOMPARE(live.content(text, 2, QStringLiteral("ll")), WritingText::stillRuns(text, 2));
        QCOMPARE(live.content(text, std::nullopt, QStringLiteral("ll")), WritingText::struckRuns(text, "ll"));
        QCOMPARE(live.content(text, std::nullopt, std::nullopt), (QList<Run>{{text, Style::written}}));
        // The switch belongs to no object, so it would outlast this test and change what later
        // ones see.
        setRendersStill(false);
    }

    void strikeLineInInk()
    {
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(20);
        WritingText::paint(painter, {{QStringLiteral("xx"), Style::written}, {QStringLiteral("MMMM"), Style::struck}},
                           font, Qt::black, QColor(232, 84, 26), 200);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Neither white paper (green too high) nor black letters (red too low) pass; the
                // strike colour 232, 84, 26 does. Edges blended with white pass only from about
                // 80% ink.
                inked += c.red() > 200 && c.green() < 120 && c.blue() < 80;
            }
        QVERIFY(inked > 10);
    }
};

// Drawing text needs a GUI application, which the guiless main would not create.
QTEST_MAIN(TestWritingText)
#include "tst_writingtext.moc"
