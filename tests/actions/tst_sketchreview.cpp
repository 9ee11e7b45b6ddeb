#include "actions/sketch/SketchReview.h"

#include "kit/CopyOf.h"
#include "talk/api/TalkAI.h"

#include "ClockSteps.h"
#include "FakeSketches.h"
#include "LogTail.h"
#include "TempDataFolder.h"
#include "kit/Latch.h"

#include <QtTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// A Talk reply service that answers with a set text or failure, after the
// test opens `gate` when one is set.
class ScriptedTalkAI final : public TalkAI {
public:
    Result answer = QString();
    std::shared_ptr<Latch> gate;
    QList<Turn> turns;
    QList<bool> deeper;

    QCoro::Task<Result> reply(Turn turn, QList<Connector>, bool deep, bool, std::function<void()>,
                              std::function<void(const QString&)>) override
    {
        turns << turn;
        deeper << deep;
        if (auto latch = gate)
            co_await latch->wait();
        co_return copyOf(answer);
    }
    void prewarmOffline() override {}
};

QString blockOf(int lines)
{
    QStringList out{QStringLiteral("Let me fix the arms."), QStringLiteral("[SKETCH robot | Better robot]")};
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("  arm(%1)").arg(i);
    out << QStringLiteral("[/SKETCH]");
    return out.join(u'\n');
}

struct Fixture {
    FakeClock clock;
    FakeSketchManager sketches;
    ScriptedTalkAI ai;
    int talkRun = 3;
    int releases = 0;
    bool speaking = false;
    std::optional<SketchReview::Reference> reference;
    QList<QHash<QString, QString>> prompts;
    QStringList bubbles;
    std::unique_ptr<SketchReview> review;
    FakeSketch* sketch = nullptr;

    Fixture()
    {
        SketchReview::Services s;
        s.sketches = &sketches;
        s.ai = &ai;
        s.clock = &clock;
        s.talkRun = [this] { return talkRun; };
        s.renderPrompt = [this](QString id, QHash<QString, QString> variables) {
            prompts << variables;
            return id + QStringLiteral(" prompt");
        };
        s.reference = [this](int) { return reference; };
        s.releaseHeld = [this] { ++releases; };
        s.stillSpeaking = [this] { return speaking; };
        s.showBubble = [this](const QString& text) { bubbles << text; };
        review = std::make_unique<SketchReview>(std::move(s));
        sketch = static_cast<FakeSketch*>(sketches.start("robot", "Robot", false, QRectF(0, 0, 800, 600)));
        sketch->sketchQuestion = QStringLiteral("Build a robot");
        sketch->fakeRuntime->source = QString(100, u'x');
        sketch->finished = true;
        sketches.starts.clear();
    }

    void run() { review->reviewWhenBuilt(talkRun, sketch->sketchQuestion, sketch, QRectF(0, 0, 800, 600)); }
};

} // namespace

class TestSketchReview : public QObject {
    Q_OBJECT

    TempDataFolder m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_data.path())); }

    void programLimits_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("reviewed");
        QTest::newRow("40") << 40 << false;
        QTest::newRow("41") << 41 << true;
        QTest::newRow("19,999") << 19999 << true;
        QTest::newRow("20,000") << 20000 << false;
    }

    void programLimits()
    {
        QFETCH(int, length);
        QFETCH(bool, reviewed);
        Fixture f;
        // Letters with a combining accent: two units, one character each.
        QString program;
        for (int i = 0; i < length; ++i)
            program += QStringLiteral("e\u0301");
        f.sketch->fakeRuntime->source = program;
        f.run();
        QCOMPARE(f.releases, 1);
        QCOMPARE(f.sketch->renders.size(), reviewed ? 1 : 0);
        QCOMPARE(f.ai.turns.size(), reviewed ? 1 : 0);
    }

    void theRequest()
    {
        Fixture f;
        f.run();
        QCOMPARE(f.sketch->renders.size(), 1);
        QCOMPARE(f.sketch->renders[0].size(), 3);
        QCOMPARE(f.sketch->renders[0][0], 0.0);
        QVERIFY(qAbs(f.sketch->renders[0][1] - 1.0471975512) < 1e-9);
        QVERIFY(qAbs(f.sketch->renders[0][2] + 1.8849555922) < 1e-9);
        QCOMPARE(f.ai.turns.size(), 1);
        const TalkAI::Turn& turn = f.ai.turns[0];
        QCOMPARE(turn.profile, QStringLiteral("talk"));
        QCOMPARE(turn.kind, QStringLiteral("talk.sketch"));
        QCOMPARE(turn.text, QStringLiteral("assistant.sketch.review prompt"));
        QVERIFY(turn.history.isEmpty());
        QVERIFY(turn.profileBlock.isEmpty());
        QCOMPARE(f.ai.deeper, QList<bool>{true});
        const QImage picture = QImage::fromData(turn.imageJPEG, "JPEG");
        QCOMPARE(picture.size(), QSize(1260, 330));
        QCOMPARE(f.prompts[0].value("question"), QStringLiteral("Build a robot"));
        QCOMPARE(f.prompts[0].value("program"), QString(100, u'x'));
        QCOMPARE(f.prompts[0].value("id"), QStringLiteral("robot"));
        QCOMPARE(f.prompts[0].value("title"), QStringLiteral("Robot"));
        QCOMPARE(f.prompts[0].value("reference"), QString());
    }

    void aReferencePhotoGoesBesideTheModel()
    {
        Fixture f;
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(Qt::red);
        f.reference = SketchReview::Reference{QStringLiteral("a tin robot"), photo};
        f.run();
        QCOMPARE(f.prompts[0].value("reference"),
                 QStringLiteral("On the left is a real photo of a tin robot; on the right is your model from three "
                                "angles. Make yours match the photo. "));
        const QImage picture = QImage::fromData(f.ai.turns[0].imageJPEG, "JPEG");
        QVERIFY(picture.width() > 1260);
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("no block: looks right") << "Looks good." << false << false
                                               << "sketch review: looks right (0s)";
        QTest::newRow("two lines: looks right") << blockOf(2) << false << false << "sketch review: looks right (0s)";
        QTest::newRow("three lines: rebuilt") << blockOf(3) << false << true
                                              << "sketch review: rebuilding robot with fixes (0s)";
        QTest::newRow("request failed") << "" << true << false
                                        << "sketch review: dropped (a new question, or it was closed)";
    }

    void outcomes()
    {
        QFETCH(QString, reply);
        QFETCH(bool, fails);
        QFETCH(bool, rebuilt);
        QFETCH(QString, logLine);
        Fixture f;
        if (fails)
            f.ai.answer = TalkAI::Failure{TalkAI::Failure::Kind::network, 0, QStringLiteral("offline")};
        else
            f.ai.answer = reply;
        LogTail log;
        f.run();
        QCoreApplication::processEvents();
        DiagnosticLog::shared().flush();
        QCOMPARE(log.lines(), (QStringList{"sketch review: looking at robot", logLine}));
        QCOMPARE(f.sketches.starts.size(), rebuilt ? 1 : 0);
        if (!rebuilt)
            return;
        QCOMPARE(f.sketches.starts[0].title, QStringLiteral("Better robot"));
        QCOMPARE(f.sketches.starts[0].keep, true);
        QCOMPARE(f.sketches.starts[0].display, QRectF(0, 0, 800, 600));
        FakeSketch* fresh = f.sketches.find("robot");
        QCOMPARE(fresh->sketchQuestion, QStringLiteral("Build a robot"));
        QCOMPARE(fresh->fakeRuntime->chunks, (QStringList{"  arm(0)\n", "  arm(1)\n", "  arm(2)\n"}));
        QVERIFY(fresh->finished);
        QCOMPARE(f.bubbles, QStringList{"Fixed a few things"});
    }

    void theVoiceWait_data()
    {
        QTest::addColumn<QString>("happening");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("still speaking at 179 s") << "speak" << 179.0 << false;
        QTest::newRow("gives up waiting at 180 s") << "speak" << 181.0 << true;
        QTest::newRow("quiet after 5 s") << "quiet" << 5.5 << true;
        QTest::newRow("closed during the wait") << "close" << 200.0 << false;
        QTest::newRow("a new question during the wait") << "newTurn" << 200.0 << false;
    }

    void theVoiceWait()
    {
        QFETCH(QString, happening);
        QFETCH(double, after);
        QFETCH(bool, rebuilt);
        Fixture f;
        f.ai.answer = blockOf(3);
        f.speaking = true;
        LogTail log;
        f.run();
        advanceWithEvents(f.clock, 5);
        QCOMPARE(f.sketches.starts.size(), 0);
        if (happening == "quiet")
            f.speaking = false;
        else if (happening == "close")
            f.sketches.close("robot");
        else if (happening == "newTurn")
            f.talkRun = 4;
        advanceWithEvents(f.clock, after - 5);
        QCOMPARE(f.sketches.starts.size(), rebuilt ? 1 : 0);
        DiagnosticLog::shared().flush();
        if (!rebuilt)
            QCOMPARE(log.lines(), QStringList{"sketch review: looking at robot"});
    }

    void stalePicturesDropSilently()
    {
        Fixture f;
        f.talkRun = 3;
        f.sketch->renderFails = true;
        f.run();
        QCOMPARE(f.releases, 1); // the answer goes on
        QVERIFY(f.ai.turns.isEmpty());

        Fixture g;
        g.ai.gate = std::make_shared<Latch>();
        g.ai.answer = blockOf(3);
        g.run();
        g.sketches.close("robot");
        g.sketches.start("robot", "Other", false, {});
        g.sketches.starts.clear();
        g.ai.gate->open();
        QCoreApplication::processEvents();
        QCOMPARE(g.sketches.starts.size(), 0); // a replaced sketch is not rebuilt
    }
};

QTEST_MAIN(TestSketchReview)
#include "tst_sketchreview.moc"
