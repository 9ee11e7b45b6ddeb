#include "actions/sketch/SketchBlock.h"
#include "actions/sketch/SketchLines.h"

#include "ClockSteps.h"
#include "FakeFileLauncher.h"
#include "FakeSketches.h"

#include <QtTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

QString programLines(int count, const QString& line = QStringLiteral("  box(1, 2, 3)"))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line;
    return lines.join(u'\n');
}

// A speech hold that records what happened to it.
struct Hold {
    bool holding = false;
    QStringList events;

    SketchLines::Speech speech()
    {
        return {[this] { holding = true; events << "hold"; },
                [this] { holding = false; events << "release"; },
                [this] { holding = false; events << "drop"; },
                [this] { return holding; }};
    }
};

struct Reviewed {
    int run = 0;
    QString question;
    QPointer<Sketch> sketch;
    QRectF display;
};

// The lines of one assistant with fakes around it.
struct Fixture {
    FakeClock clock;
    FakeSketchManager sketches;
    FakeFileLauncher launcher;
    Hold hold;
    int talkRun = 7;
    bool refine = true;
    std::optional<QRectF> shot = QRectF(0, 0, 1920, 1080);
    QStringList answers;
    QStringList bubbles;
    QList<Reviewed> reviews;
    std::unique_ptr<SketchLines> lines;

    Fixture()
    {
        SketchLines::Services s;
        s.sketches = &sketches;
        s.clock = &clock;
        s.talkRun = [this] { return talkRun; };
        s.screenshotDisplay = [this] { return shot; };
        s.displayUnderPointer = [] { return QRectF(1920, 0, 1280, 1024); };
        s.speech = hold.speech();
        s.showAnswer = [this](const QString& text) { answers << text; };
        s.refineModels = [this] { return refine; };
        s.review = [this](int run, QString question, QPointer<Sketch> sketch, QRectF display) {
            reviews.append({run, question, sketch, display});
        };
        s.launcher = &launcher;
        s.showBubble = [this](const QString& text) { bubbles << text; };
        lines = std::make_unique<SketchLines>(std::move(s));
    }

    void advance(double seconds) { advanceWithEvents(clock, seconds); }

    FakeSketch* start(const QString& title = QStringLiteral("Robot"), bool quiet = true)
    {
        lines->startSketch(talkRun, QStringLiteral("Build a robot"), QStringLiteral("robot"), title, false, quiet);
        return sketches.find(QStringLiteral("robot"));
    }
};

} // namespace

class TestSketchLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseBlock_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lineCount");
        const QString three = programLines(3);
        QTest::newRow("no header") << three + "\n[/SKETCH]" << false << "" << 0;
        QTest::newRow("three lines") << "Sure.\n[SKETCH | robot | Tin robot]\n" + three + "\n[/SKETCH]" << true
                                     << "robot" << 3;
        QTest::newRow("title second field") << "[SKETCH robot | Tin robot]\n" + three + "\n[/SKETCH]" << true
                                            << "Tin robot" << 3;
        QTest::newRow("tag only, empty title") << "  [sketch]\n" + three + "\n[/SKETCH]" << true << "" << 3;
        QTest::newRow("title cut to 60") << "[SKETCH x|" + QString(70, u'T') + "]\n" + three + "\n[/SKETCH]" << true
                                         << QString(60, u'T') << 3;
        QTest::newRow("mixed-case close") << "[SKETCH]\n" + three + "\n  [/Sketch]  " << true << "" << 3;
        QTest::newRow("two lines") << "[SKETCH]\n" + programLines(2) + "\n[/SKETCH]" << false << "" << 0;
        QTest::newRow("fences do not count") << "[SKETCH]\n```js\n" + programLines(2) + "\n```\n[/SKETCH]" << false
                                             << "" << 0;
        QTest::newRow("no closing line") << "[SKETCH]\n" + three << false << "" << 0;
        QTest::newRow("250 lines") << "[SKETCH]\n" + programLines(250) + "\n[/SKETCH]" << true << "" << 250;
        QTest::newRow("251 lines") << "[SKETCH]\n" + programLines(251) + "\n[/SKETCH]" << false << "" << 0;
        QTest::newRow("24,000 characters") << "[SKETCH]\n" + programLines(6, QString(4000, u'x')) + "\n[/SKETCH]"
                                           << true << "" << 6;
        QTest::newRow("24,001 characters")
            << "[SKETCH]\n" + programLines(6, QString(4000, u'x')) + "\ny\n[/SKETCH]" << false << "" << 0;
    }

    void parseBlock()
    {
        QFETCH(QString, reply);
        QFETCH(bool, found);
        QFETCH(QString, title);
        QFETCH(int, lineCount);
        const std::optional<SketchBlock> block = parseSketchBlock(reply);
        QCOMPARE(block.has_value(), found);
        if (!block)
            return;
        QCOMPARE(block->title, title);
        QCOMPARE(block->lines.size(), lineCount);
    }

    void parseBlockKeepsIndentationAndCutsLongLines()
    {
        const QString reply = "[SKETCH]\n\tindented(1)\n" + QString(4100, u'a') + "\nend()\n[/SKETCH]";
        const std::optional<SketchBlock> block = parseSketchBlock(reply);
        QVERIFY(block);
        QCOMPARE(block->lines[0], QStringLiteral("\tindented(1)"));
        QCOMPARE(block->lines[1], QString(4000, u'a'));
    }

    void blockLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("fed");
        QTest::newRow("program line") << "  box(1)" << false << "  box(1)\n";
        QTest::newRow("closing tag") << "[/SKETCH]" << true << "";
        QTest::newRow("closing tag lower case, spaced") << " \t[/sketch robot] " << true << "";
        QTest::newRow("end marker") << "  [end sketch]\t" << true << "";
        QTest::newRow("end marker with more text") << "[END SKETCH] and more" << false
                                                   << "[END SKETCH] and more\n";
        QTest::newRow("code fence") << "  ```javascript" << false << "";
        QTest::newRow("a tag is program text") << "[POINT:#3] Here." << false << "[POINT:#3] Here.\n";
    }

    void blockLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, closes);
        QFETCH(QString, fed);
        Fixture f;
        FakeSketch* sketch = f.start();
        QVERIFY(sketch);
        QVERIFY(f.lines->takeBlockLine(f.talkRun, line));
        QCOMPARE(sketch->fakeRuntime->source, fed);
        QCOMPARE(sketch->finished, closes);
        QCOMPARE(f.lines->isBlockOpen(f.talkRun), !closes);
        if (closes)
            QVERIFY(!f.lines->takeBlockLine(f.talkRun, QStringLiteral("Back to speech.")));
    }

    void aLineForASketchWithoutRuntimeIsDropped()
    {
        Fixture f;
        FakeSketch* sketch = f.start();
        sketch->hasRuntime = false;
        QVERIFY(f.lines->takeBlockLine(f.talkRun, QStringLiteral("box(1)")));
        QVERIFY(sketch->fakeRuntime->chunks.isEmpty());
        QVERIFY(f.lines->isBlockOpen(f.talkRun));
    }

    void startingASketch_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("hasShot");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QRectF>("display");
        QTest::newRow("untitled, quiet") << "" << true << true << QStringList{"Building it on your screen…"}
                                         << QRectF(0, 0, 1920, 1080);
        QTest::newRow("titled, quiet, no screenshot") << "Tin robot" << true << false
                                                      << QStringList{"Building \u2068Tin robot\u2069…"}
                                                      << QRectF(1920, 0, 1280, 1024);
        QTest::newRow("said something before") << "Tin robot" << false << true << QStringList{}
                                               << QRectF(0, 0, 1920, 1080);
    }

    void startingASketch()
    {
        QFETCH(QString, title);
        QFETCH(bool, quiet);
        QFETCH(bool, hasShot);
        QFETCH(QStringList, answers);
        QFETCH(QRectF, display);
        Fixture f;
        if (!hasShot)
            f.shot.reset();
        const QString shown = f.lines->startSketch(f.talkRun, QStringLiteral("Build a robot"), QStringLiteral("robot"),
                                                   title, true, quiet);
        QCOMPARE(shown, "3D model '" + title + "'");
        QCOMPARE(f.answers, answers);
        QCOMPARE(f.sketches.starts.size(), 1);
        QCOMPARE(f.sketches.starts[0].keep, true);
        QCOMPARE(f.sketches.starts[0].display, display);
        QCOMPARE(f.sketches.find("robot")->sketchQuestion, QStringLiteral("Build a robot"));
        QCOMPARE(f.hold.events, QStringList{"hold"});
    }

    void withoutASketchStageTheBlockIsDropped()
    {
        Fixture f;
        SketchLines::Services s;
        s.clock = &f.clock;
        s.talkRun = [&f] { return f.talkRun; };
        s.speech = f.hold.speech();
        s.showAnswer = [&f](const QString& text) { f.answers << text; };
        SketchLines lines(std::move(s));
        QCOMPARE(lines.startSketch(f.talkRun, QStringLiteral("Build a robot"), QStringLiteral("robot"),
                                   QStringLiteral("Robot"), false, true),
                 QString());
        QVERIFY(lines.takeBlockLine(f.talkRun, QStringLiteral("box({size: [1, 1, 1]})")));
        QVERIFY(lines.isBlockOpen(f.talkRun));
        QVERIFY(lines.takeBlockLine(f.talkRun, QStringLiteral("[/SKETCH]")));
        QVERIFY(!lines.isBlockOpen(f.talkRun));
        QVERIFY(!lines.takeBlockLine(f.talkRun, QStringLiteral("Here it is.")));
        f.advance(2);
        QVERIFY(f.hold.events.isEmpty());
        QVERIFY(f.answers.isEmpty());
    }

    void theFirstPartReleasesOnlyTheCurrentTurn()
    {
        Fixture f;
        FakeSketch* sketch = f.start();
        f.talkRun = 8;
        sketch->onFirstPart();
        QCOMPARE(f.hold.events, QStringList{"hold"});
        f.talkRun = 7;
        sketch->onFirstPart();
        QCOMPARE(f.hold.events, (QStringList{"hold", "release"}));
    }

    void heldSpeechWatch_data()
    {
        QTest::addColumn<QString>("happening");
        QTest::addColumn<double>("after");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("60 s: still held") << "nothing" << 60.0 << QStringList{"hold"};
        QTest::newRow("61 s: released") << "nothing" << 61.0 << QStringList{"hold", "release"};
        QTest::newRow("closed: dropped within a second") << "close" << 1.0 << QStringList{"hold", "drop"};
        QTest::newRow("panel gone: dropped") << "free" << 1.0 << QStringList{"hold", "drop"};
        QTest::newRow("never started: dropped") << "refuse" << 1.0 << QStringList{"hold", "drop"};
        QTest::newRow("a newer turn: left alone") << "newTurn" << 61.0 << QStringList{"hold"};
    }

    void heldSpeechWatch()
    {
        QFETCH(QString, happening);
        QFETCH(double, after);
        QFETCH(QStringList, events);
        Fixture f;
        f.sketches.refuse = happening == "refuse";
        FakeSketch* sketch = f.start();
        f.advance(0.5);
        if (happening == "close")
            sketch->closed = true;
        else if (happening == "free")
            f.sketches.close("robot");
        else if (happening == "newTurn")
            f.talkRun = 8;
        f.advance(after - 0.5);
        QCOMPARE(f.hold.events, events);
    }

    void waitingForASketchToStart_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("45 s: still held") << 45.0 << false << QStringList{"hold"};
        QTest::newRow("46 s: released") << 46.0 << false << QStringList{"hold", "release"};
        QTest::newRow("a sketch started: its own watch takes over") << 46.0 << true << QStringList{"hold", "hold"};
    }

    void waitingForASketchToStart()
    {
        QFETCH(double, after);
        QFETCH(bool, started);
        QFETCH(QStringList, events);
        Fixture f;
        f.hold.speech().hold();
        f.lines->waitForSketchToStart(f.talkRun);
        if (started)
            f.start();
        f.advance(after);
        QCOMPARE(f.hold.events, events);
    }

    void theEndOfTheTurnReviews_data()
    {
        QTest::addColumn<bool>("refine");
        QTest::addColumn<bool>("closedByMarker");
        QTest::addColumn<bool>("building");
        QTest::newRow("closed, built") << true << true << false;
        QTest::newRow("left open, closed at the end") << true << false << false;
        QTest::newRow("still building: after it built") << true << true << true;
        QTest::newRow("refine off: no review") << false << true << false;
    }

    void theEndOfTheTurnReviews()
    {
        QFETCH(bool, refine);
        QFETCH(bool, closedByMarker);
        QFETCH(bool, building);
        Fixture f;
        f.refine = refine;
        FakeSketch* sketch = f.start();
        sketch->building = building;
        if (closedByMarker)
            f.lines->takeBlockLine(f.talkRun, QStringLiteral("[/SKETCH]"));
        f.lines->endTurn(f.talkRun);
        QVERIFY(sketch->finished);
        QVERIFY(!f.lines->isBlockOpen(f.talkRun));
        if (building) {
            QVERIFY(f.reviews.isEmpty());
            sketch->build();
        }
        QCOMPARE(f.reviews.size(), refine ? 1 : 0);
        if (refine) {
            QCOMPARE(f.reviews[0].sketch.data(), static_cast<Sketch*>(sketch));
            QCOMPARE(f.reviews[0].run, 7);
            QCOMPARE(f.reviews[0].question, QStringLiteral("Build a robot"));
            QCOMPARE(f.reviews[0].display, QRectF(0, 0, 1920, 1080));
        }
    }

    void announcingASave()
    {
        Fixture f;
        f.lines->announceSave(QStringLiteral("/home/u/Sketches/Robot"));
        f.lines->announceSave(std::nullopt);
        QCOMPARE(f.launcher.shown, QStringList{"/home/u/Sketches > /home/u/Sketches/Robot"});
        QCOMPARE(f.bubbles, (QStringList{"Saved to Vimsel Sketches", "Couldn't save the sketch"}));
    }
};

QTEST_GUILESS_MAIN(TestSketchLines)
#include "tst_sketchlines.moc"
