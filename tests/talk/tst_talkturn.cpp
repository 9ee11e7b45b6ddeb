/*
 * Drives whole talk turns through a test bench in which time, screen capture, displays, file
 * reading and the reply service are scripted. A test sets fields on the bench, starts a question
 * with perform(), and moves the fake clock on with advance(). The hooks given to the turn record
 * what it did into the same bench, and the checks read those records. Waits inside the hooks are
 * sleeps on the fake clock, so a limit of many seconds is tested quickly, and nothing that sleeps
 * there proceeds until advance() is called. Setup that a turn reads must be in place before
 * perform(), since part of the turn runs before that call returns.
 */
#include "FakeClock.h"
#include "FakeDisplayList.h"
#include "FakeScreenCapture.h"
#include "TempDataFolder.h"

#include "kit/CopyOf.h"
#include "store/Preferences.h"
#include "talk/TalkLinePerformer.h"
#include "talk/TalkReply.h"
#include "talk/TalkTurn.h"

#include <QGuiApplication>
#include <QTest>
#include <QThreadPool>
#include <QVariantMap>

using namespace vimsel;
using State = AssistantController::State;

namespace {

// The assistant the turns run on, and a reply service that answers what
// the test says.
struct Bench {
    // Declaration order matters here. The turn uses the gathering, and the gathering uses the
    // shots, which point at the capture and display fakes. Members are destroyed in reverse order,
    // so the turn goes first and the clock last.
    test::FakeClock clock;
    test::TempDataFolder data;
    // Built from a path inside data, so data has to be declared above it.
    Preferences preferences{data.file(QStringLiteral("preferences.conf"))};
    test::FakeScreenCapture capture;
    test::FakeDisplayList displays;
    TalkScreenshot shots{{&capture, &displays, 1, {}, {}}};
    std::unique_ptr<ContextGathering> gathering;
    std::unique_ptr<TalkTurn> turn;

    // The id of the newest turn. openTurn() raises it before returning it, so the first turn is 1,
    // and 0 means that no turn was opened.
    int talkRun = 0;
    // Marks the next question as typed. It works once: takeTypedNext() hands it over and clears
    // it, so a test sets it just before the perform() it is meant for.
    bool typedNext = false;
    bool answeringTyped = false;
    State state;
    std::optional<QString> lastAnswer;
    QStringList messages;
    // Filled as soon as a request arrives, before the reply starts, so its size counts the turns
    // that got as far as asking.
    QList<TalkTurn::Request> sent;
    int gatherings = 0;
    QList<double> gatherSeconds;    // how long each gathering takes, in order
    QString reply = QStringLiteral("An answer.");
    // Called with the run and a piece of the reply as it streams. Tests use it to set fields on
    // the run that a real performer would fill in, such as spoken or pointed, while the turn is
    // still going.
    std::function<void(TalkRun&, QString)> receive;
    // Called with the run when the turn finishes its reply. Like receive, it may be left empty.
    std::function<void(TalkRun&)> finish;
    TalkAI* ai = nullptr;  // when set, replies come through it
    bool signedIn = true;
    double droppedReadSeconds = 0.1;
    double replySeconds = 0.5;
    double documentReadSeconds = 0.1;
    QStringList bubbles;
    QStringList suggestions;
    QList<std::pair<QString, QString>> actions;
    QList<std::optional<QString>> profileApps;  // the target of each profile block asked
    bool holding = false;
    int releases = 0;
    std::optional<QImage> photo;      // what the photo search finds
    double photoSeconds = 0.5;
    QStringList photoSearches;
    QStringList remembered;           // question|answer|place
    bool guideLive = false;
    bool guideHasStep = false;
    // What guideHasStep becomes after a step is presented. Set to false, it plays a step that was
    // presented but did not take.
    bool presentingMakesAStep = true;
    int guideGeneration = 0;
    QStringList guideSteps;           // kind|text|the run's guide generation
    QStringList guideProblems;
    int walkthroughRefreshes = 0;
    QStringList typedReplies;         // question|answer
    QStringList followUps;            // one line per strip shown
    int closed = 0;

    // Builds the gathering first, then fills in the hooks, and makes the turn last from the
    // finished set. The hooks capture this, so a Bench has to stay where it was built.
    Bench()
    {
        ContextGathering::Reading reading;
        reading.recognisesText = [](const std::optional<ContextGathering::App>&) { return true; };
        // Text recognition stands for the whole time a gathering takes. The count goes up before
        // the sleep, so a test sees a gathering as soon as it has started, and one that starts
        // during the sleep reads the next entry of gatherSeconds.
        reading.recognise = [this](quint32, QRectF, double) -> QCoro::Task<QList<ScreenElement>> {
            // The count so far is the index: with {3, 0.1} the first gathering takes 3 s and the
            // second 0.1 s. Past the end of the list it is 0.1 s.
            const double seconds = gatherSeconds.value(gatherings, 0.1);
            ++gatherings;
            co_await clock.sleep(seconds);
            co_return QList<ScreenElement>{};
        };
        gathering = std::make_unique<ContextGathering>(
            ContextGathering::Services{&shots, nullptr, &displays, {}, reading, {}, {}, {}});
        TalkTurn::Services services;
        TalkTurn::Host& host = services.host;
        host.openTurn = [this] { return ++talkRun; };
        host.talkRun = [this] { return talkRun; };
        host.takeTypedNext = [this] { return std::exchange(typedNext, false); };
        host.setAnsweringTyped = [this](bool typed) { answeringTyped = typed; };
        host.answeringTyped = [this] { return answeringTyped; };
        host.setEventTurn = [](std::optional<int>) {};
        host.state = [this] { return state; };
        host.setState = [this](State s) { state = s; };
        // Moves the state as well as recording the text, so a test can check either one.
        host.showMessage = [this](QString text) {
            messages << text;
            state = State::of(State::Kind::message, text);
        };
        host.showAnswer = [this](QString text) {
            lastAnswer = text;
            state = State::of(State::Kind::answer, text);
        };
        host.lastAnswer = [this] { return lastAnswer; };
        host.dropHeldSpeech = [] {};
        host.releaseHeldSpeech = [this] {
            holding = false;
            ++releases;
        };
        host.holdSpeech = [this] { holding = true; };
        host.holdingSpeech = [this] { return holding; };
        host.sleep = [this](double seconds) { return clock.sleep(seconds); };
        // Wall time is a fixed base plus the fake clock in whole seconds, the fraction being cut
        // off. theInterruptedQuestionIsOffered dates its records from the same base.
        host.now = [this] { return QDateTime::fromSecsSinceEpoch(1'800'000'000 + qint64(clock.now())); };
        services.preferences = &preferences;
        services.canUseAI = [this] { return signedIn; };
        services.gathering = gathering.get();
        services.displays = &displays;
        // Replies in one of two ways. With ai set, the request goes through TalkTurn::ask to that
        // service. Otherwise the first three characters of reply are streamed at once, "An " for
        // the default text, and the whole text is returned after replySeconds. The early piece is
        // what lets a receive hook act on the run long before the reply is complete.
        services.reply.send = [this](TalkTurn::Request request, bool deeper, bool fast, std::function<void()> onSearch,
                                     std::function<void(QString)> onText) -> QCoro::Task<QString> {
            sent.append(request);
            if (ai)
                co_return co_await TalkTurn::ask(*ai, request, deeper, fast, std::move(onSearch), std::move(onText));
            onText(reply.left(3));
            co_await clock.sleep(replySeconds);
            co_return QString(reply);  // a copy: the promise moves from what it is given
        };
        services.reply.receive = [this](TalkRun& run, QString piece) {
            if (receive)
                receive(run, piece);
        };
        services.reply.finish = [this](TalkRun& run) {
            if (finish)
                finish(run);
        };
        // Gives the same text for whatever file is named, after droppedReadSeconds. The file's
        // name ends up in the request, and that is how tests tell whether the file was included.
        services.material.readDroppedFiles = [this](QList<QUrl> files) -> QCoro::Task<QList<TalkPrompt::Document>> {
            co_await clock.sleep(droppedReadSeconds);
            QList<TalkPrompt::Document> read;
            for (const QUrl& file : files)
                read.append({file.fileName(), QStringLiteral("file text"), false});
            co_return read;
        };
        services.material.readFrontDocument = [this](qint64) -> QCoro::Task<std::optional<TalkPrompt::Document>> {
            co_await clock.sleep(documentReadSeconds);
            co_return TalkPrompt::Document{QStringLiteral("Report.odt"), QStringLiteral("report text"), false};
        };
        services.material.profileBlock = [this](std::optional<QString> app) -> QCoro::Task<QString> {
            profileApps << app;
            co_return QStringLiteral("PROFILE");
        };
        // Finds a subject just in questions that contain "desk", so "make a 3d model" is a model
        // request without a subject.
        services.material.modelSubject = [](QString question) -> std::optional<QString> {
            if (question.contains(QStringLiteral("desk")))
                return QStringLiteral("a desk");
            return std::nullopt;
        };
        // The search is noted before the wait, so one that the turn gives up on is still listed.
        // The photo goes back as a copy for the same reason as the reply text above, and stays in
        // place for a later search.
        services.material.findReferencePhoto = [this](QString subject) -> QCoro::Task<std::optional<QImage>> {
            photoSearches << subject;
            co_await clock.sleep(photoSeconds);
            co_return copyOf(photo);
        };
        services.material.guideLine = [] {
            return QStringLiteral("A live guide is in progress (x); the current step is: y\n");
        };
        // Joins the three parts into one line that a test can compare whole. A missing place is
        // written as "-", which keeps it apart from an empty one.
        services.reply.remember = [this](QString question, QString answer, std::optional<QString> place) {
            remembered << question + u'|' + answer + u'|' + place.value_or(QStringLiteral("-"));
        };
        services.turnClosed = [this] { ++closed; };
        TalkTurn::Guide& guide = services.guide;
        // The value 1 is arbitrary: it just has to be the same whenever a guide is live.
        guide.live = [this] { return guideLive ? std::optional<quintptr>(1) : std::nullopt; };
        guide.generation = [this] { return guideGeneration; };
        guide.finished = [] { return false; };
        guide.hasCurrentStep = [this] { return guideHasStep; };
        guide.refreshWalkthrough = [this] { ++walkthroughRefreshes; };
        // The step is recorded before the wait and guideHasStep changes after it. A turn that
        // checks for the current step has to wait for this task first, or it sees the old value.
        guide.presentStep = [this](const TalkRun& run, TalkLine::Step step) -> QCoro::Task<> {
            guideSteps << step.kind + u'|' + step.text + u'|' + QString::number(run.guideGeneration);
            co_await clock.sleep(0.2);
            guideHasStep = presentingMakesAStep;
        };
        guide.reportProblem = [this](QString text) { guideProblems << text; };
        // Keeps just the counts. A call with three empty lists would still add a line, so an empty
        // followUps means that the strip was not asked for at all.
        services.reply.showFollowUps = [this](QStringList suggestions, QList<TalkRun::Action> actions,
                                              QList<TalkRun::Source> sources) {
            followUps << QStringLiteral("%1 suggestions, %2 actions, %3 sources")
                             .arg(suggestions.size())
                             .arg(actions.size())
                             .arg(sources.size());
        };
        services.reply.showTypedReply = [this](QString question, QString answer) {
            typedReplies << question + u'|' + answer;
        };
        services.material.recentJobs = [](QString question) {
            return question.contains(QStringLiteral("job")) ? QStringLiteral("Recent background jobs …\n")
                                                             : QString();
        };
        // Offers one connector whatever is asked, so a request without it shows that the turn held
        // it back.
        services.material.connectors = [] {
            Connector calendar;
            calendar.name = QStringLiteral("Calendar");
            return QList<Connector>{calendar};
        };
        services.showBubble = [this](QString text) { bubbles << text; };
        services.offer = [this](QStringList s, QList<std::pair<QString, QString>> a) {
            suggestions = s;
            actions = a;
        };
        turn = std::make_unique<TalkTurn>(services);
    }

    // Moves the clock on in small steps; before each, the screen's readers
    // on pool threads finish and hand back their result, however busy the
    // machine is.
    void advance(double seconds, double step = 0.01)
    {
        // Works towards a fixed end time instead of counting steps, so rounding in the single
        // steps does not add up over a long wait.
        const double until = clock.now() + seconds;
        // The small margin stops a leftover rounding error from costing one more, almost empty
        // step.
        while (clock.now() + 1e-9 < until) {
            // The order matters: pool threads finish first, then their results are delivered to
            // this thread, and after that time moves. Otherwise a slow machine could let a time
            // limit pass on the fake clock while real work was still under way.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            // The last step is cut short so that the clock does not run past the end time.
            clock.advance(std::min(step, until - clock.now()), step);
        }
        // One more round for the work and events that the last step set off, so that the checks
        // after advance() see their results.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test it is named after. A test builds its own Bench, so nothing carries over from one row or
// test to the next.
class TalkTurnTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two rows stand just inside and just outside the limit, so a change of half a second or
    // so in either direction fails one of them.
    void theContextWaitIs12Seconds_data()
    {
        QTest::addColumn<double>("gathering");
        QTest::addColumn<bool>("answered");
        QTest::newRow("11.9 s") << 11.9 << true;
        QTest::newRow("12.5 s") << 12.5 << false;
    }

    void theContextWaitIs12Seconds()
    {
        QFETCH(double, gathering);
        QFETCH(bool, answered);
        Bench bench;
        bench.gatherSeconds = {gathering};
        bench.state = State::of(State::Kind::thinking);
        auto task = bench.turn->perform(QStringLiteral("what is this?"));
        // Long enough for both rows. The 11.9 s gathering is followed by a 0.5 s reply and ends at
        // about 12.4 s. The 12.5 s gathering ends after the turn has given up, so a late result
        // that still sent a request would be caught.
        bench.advance(14);
        QCOMPARE(bench.sent.size(), answered ? 1 : 0);
        if (answered) {
            QVERIFY(bench.sent[0].text.contains(QStringLiteral("They asked out loud: \"what is this?\"")));
            QCOMPARE(bench.sent[0].profile, QStringLiteral("talk.voice"));
            QCOMPARE(bench.state, State::of(State::Kind::answer, QStringLiteral("An answer.")));
        } else {
            QCOMPARE(bench.messages, QStringList{QStringLiteral("That took too long. Try asking again.")});
        }
        // The question record is gone at the end either way.
        QVERIFY(!bench.preferences.value(TalkTurn::pendingKey).isValid());
    }

    // The first gathering would end at 3 s, but the second question comes at 1 s and needs just
    // 0.1 s. Running on to 6 s lets the old gathering finish too, and it must then neither send
    // its question nor show a message.
    void aNewerQuestionSupersedesOneStillAssembling()
    {
        Bench bench;
        bench.gatherSeconds = {3, 0.1};
        auto first = bench.turn->perform(QStringLiteral("first question"));
        bench.advance(1);
        bench.typedNext = true;
        auto second = bench.turn->perform(QStringLiteral("typed question"));
        bench.advance(5);
        QCOMPARE(bench.sent.size(), 1);
        QVERIFY(bench.sent[0].text.contains(QStringLiteral("They typed: \"typed question\"")));
        QCOMPARE(bench.sent[0].profile, QStringLiteral("talk.typed"));
        QVERIFY(bench.messages.isEmpty());
    }

    // Here the newer question arrives after the gathering, while the turn waits 2 s for a dropped
    // file. At 1 s the first turn still has the file, so the second question goes out without it.
    // The first turn resumes at about 2 s, finds itself superseded and sends nothing.
    void aTypedQuestionSupersedesMidAssembly()
    {
        Bench bench;
        bench.droppedReadSeconds = 2;
        bench.turn->filesDropped({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
        auto first = bench.turn->perform(QStringLiteral("read this"));
        bench.advance(1);  // the first turn is reading the dropped file
        bench.typedNext = true;
        auto second = bench.turn->perform(QStringLiteral("never mind, what time is it"));
        bench.advance(4);
        QCOMPARE(bench.sent.size(), 1);
        QVERIFY(bench.sent[0].text.contains(QStringLiteral("They typed: \"never mind, what time is it\"")));
        QVERIFY(!bench.sent[0].text.contains(QStringLiteral("notes.txt")));
        // The superseded turn gave the file back for the next question.
        QCOMPARE(bench.turn->attachments().size(), 1);
        QVERIFY(bench.messages.isEmpty());
    }

    // Rows on both sides of the four second limit for reading the open document.
    void theOpenDocumentWaitsFourSeconds_data()
    {
        QTest::addColumn<double>("read");
        QTest::addColumn<bool>("included");
        QTest::newRow("3.9 s") << 3.9 << true;
        QTest::newRow("4.5 s") << 4.5 << false;
    }

    void theOpenDocumentWaitsFourSeconds()
    {
        QFETCH(double, read);
        QFETCH(bool, included);
        Bench bench;
        bench.documentReadSeconds = read;
        bench.turn->setTargetApp(ScreenTargets::App{5, 77, QStringLiteral("libreoffice"), QStringLiteral("Writer")});
        auto task = bench.turn->perform(QStringLiteral("summarize this document"));
        bench.advance(6);
        // One request goes out in both rows. A document that is too slow is left out, but the
        // question itself is still asked.
        QCOMPARE(bench.sent.size(), 1);
        QCOMPARE(bench.sent[0].text.contains(QStringLiteral("The open document, Report.odt.")), included);
    }

    // A dropped file that never finishes reading stalls no turn.
    void droppedFilesWaitTenSeconds_data()
    {
        // The second row sleeps 1e9 s on the fake clock, which the 13 s of the test never reach,
        // so that read does not end while the test runs.
        QTest::addColumn<double>("read");
        QTest::addColumn<bool>("included");
        QTest::newRow("9.9 s") << 9.9 << true;
        QTest::newRow("never") << 1e9 << false;
    }

    void droppedFilesWaitTenSeconds()
    {
        QFETCH(double, read);
        QFETCH(bool, included);
        Bench bench;
        bench.droppedReadSeconds = read;
        bench.turn->filesDropped({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
        auto task = bench.turn->perform(QStringLiteral("read this"));
        // Leaves about 3 s after the ten second limit for the gathering and the reply. Steps of
        // 0.05 s mean about 260 rounds instead of 1300.
        bench.advance(13, 0.05);
        QCOMPARE(bench.sent.size(), 1);
        QCOMPARE(bench.sent[0].text.contains(QStringLiteral("notes.txt")), included);
    }

    // Connectors go with a question unless it read outside material.
    void connectorsStayOutAfterMaterial_data()
    {
        // The wording of a question picks the material it brings in: "this document" the open
        // document, and "job" the recent jobs line from the bench. The event row also contains
        // "job", but it is run as an event turn.
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("event");
        QTest::addColumn<bool>("connectors");
        QTest::newRow("ordinary") << QStringLiteral("what's on my calendar") << false << true;
        QTest::newRow("open document") << QStringLiteral("summarize this document") << false << false;
        QTest::newRow("recent jobs") << QStringLiteral("what did the job find") << false << false;
        QTest::newRow("event") << QStringLiteral("The job finished.") << true << false;
    }

    void connectorsStayOutAfterMaterial()
    {
        QFETCH(QString, question);
        QFETCH(bool, event);
        QFETCH(bool, connectors);
        Bench bench;
        bench.turn->setTargetApp(ScreenTargets::App{5, 77, QStringLiteral("libreoffice"), QStringLiteral("Writer")});
        // The third argument makes this an event turn. The second, left empty here, is the note
        // that makes a guide turn.
        auto task = event ? bench.turn->perform(question, {}, QStringLiteral("Event.\n"))
                          : bench.turn->perform(question);
        bench.advance(2);
        QCOMPARE(bench.sent.size(), 1);
        QCOMPARE(bench.sent[0].connectors.size(), connectors ? 1 : 0);
        // The profile block is about the app the turn looks at; events carry none.
        QCOMPARE(bench.sent[0].profileBlock, event ? QString() : QStringLiteral("PROFILE"));
        if (!event)
            QCOMPARE(bench.profileApps, QList<std::optional<QString>>{QStringLiteral("libreoffice")});
    }

    // A 3-D request sends a real photo of its subject beside the screen,
    // unless the search takes longer than 1.6 s or finds nothing.
    void aModelRequestGetsAReferencePhoto_data()
    {
        // One row succeeds, and the other three each take away one condition: the search takes 2.0
        // s against a limit of 1.6 s, it finds nothing, or the question names no subject. In the
        // last of these a photo is there to be found, so it is the missing subject that keeps it
        // out.
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("withPhoto");
        QTest::newRow("found") << QStringLiteral("make a 3d model of my desk") << true << 0.5 << true;
        QTest::newRow("found too late") << QStringLiteral("make a 3d model of my desk") << true << 2.0 << false;
        QTest::newRow("nothing found") << QStringLiteral("make a 3d model of my desk") << false << 0.5 << false;
        QTest::newRow("no subject") << QStringLiteral("make a 3d model") << true << 0.5 << false;
    }

    void aModelRequestGetsAReferencePhoto()
    {
        QFETCH(QString, question);
        QFETCH(bool, found);
        QFETCH(double, seconds);
        QFETCH(bool, withPhoto);
        Bench bench;
        if (found) {
            // The unusual 40 by 30 size is how the photo is recognised again further down, after
            // it has been through JPEG, where exact colours would not be a dependable check.
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::red);
            bench.photo = image;
        }
        bench.photoSeconds = seconds;
        std::optional<int> finished;
        std::optional<TalkRun::Reference> held;
        // Copies the id and the reference out while the run is at hand. The checks then compare
        // this copy with what the turn still returns for the same id after it has ended.
        bench.finish = [&](TalkRun& run) {
            finished = run.id;
            held = run.reference;
        };
        auto task = bench.turn->perform(question);
        bench.advance(4);
        QCOMPARE(bench.sent.size(), 1);
        // The turn holds the photo it sent, for its pictures line and its sketch.
        QVERIFY(finished);
        QCOMPARE(held.has_value(), withPhoto);
        QCOMPARE(bench.turn->reference(*finished).has_value(), withPhoto);
        if (withPhoto) {
            QCOMPARE(held->subject, QStringLiteral("a desk"));
            QCOMPARE(QImage::fromData(held->jpeg, "JPEG").size(), QSize(40, 30));
        }
        const QString paragraph = QStringLiteral("\nThe picture shows a real reference photo of a desk on the left");
        QCOMPARE(bench.sent[0].text.contains(paragraph), withPhoto);
        QCOMPARE(bench.sent[0].profile, QStringLiteral("talk.sketch"));
        const QImage sentImage = QImage::fromData(bench.sent[0].imageJPEG);
        QVERIFY(!sentImage.isNull());
        // The composition is two pictures wide; the plain shot is the display's.
        QCOMPARE(sentImage.size() != bench.capture.requests.last().size, withPhoto);
    }

    // A photo is available and the question names a desk, so the request to explain how it works
    // is what rules the search out. The search list must be empty: a search whose result was
    // merely dropped would fail the test.
    void aTeachingSketchSearchesNoPhoto()
    {
        Bench bench;
        bench.photo = QImage(4, 4, QImage::Format_RGB32);
        auto task = bench.turn->perform(QStringLiteral("make a 3d model of a desk and explain how it works"));
        bench.advance(3);
        QVERIFY(bench.photoSearches.isEmpty());
        QCOMPARE(bench.sent.size(), 1);
        QVERIFY(bench.sent[0].text.endsWith(QStringLiteral("make this a teaching sketch and a lesson (see Teaching "
                                                           "anything), not a look-alike.\n")));
    }

    // Spoken lines of a 3-D turn wait for the sketch, at most 45 s.
    void aModelTurnHoldsItsSpeech_data()
    {
        // The release after 45 s happens in the first row alone. In the second the hold stays on,
        // because a built sketch leaves the release to its review, which does not run here.
        QTest::addColumn<bool>("built");
        QTest::addColumn<int>("releases");
        QTest::newRow("no sketch: released after 45 s") << false << 1;
        QTest::newRow("a sketch was built: its review releases") << true << 0;
    }

    void aModelTurnHoldsItsSpeech()
    {
        QFETCH(bool, built);
        QFETCH(int, releases);
        Bench bench;
        // Keeps the reply going well past 45 s, so that a release seen in this test comes from the
        // time limit and not from the end of the turn.
        bench.replySeconds = 60;
        // Runs on the first piece, which the bench sends before its 60 s wait, so the run knows
        // about the sketch long before the limit.
        bench.receive = [&](TalkRun& run, QString) { run.builtSketch = built; };
        auto task = bench.turn->perform(QStringLiteral("make a 3d model"));
        bench.advance(1);
        QVERIFY(bench.holding);
        // Brings the total to 45 s. The speech must still be held at this point in both rows.
        bench.advance(44, 0.05);
        QCOMPARE(bench.releases, 0);
        // The first once-a-second check after 45 s since the request.
        bench.advance(1.5, 0.05);
        QCOMPARE(bench.releases, releases);
        QCOMPARE(bench.holding, releases == 0);
    }

    void theExchangeIsRemembered_data()
    {
        // The place that is remembered is cut to 160 characters. The hook below sets "Front app:
        // ", which is 11 characters, followed by 300 letters, and 149 of those letters are left. A
        // guide turn is not remembered at all.
        QTest::addColumn<bool>("guide");
        QTest::addColumn<QStringList>("remembered");
        QTest::newRow("ordinary") << false
                                  << QStringList{QStringLiteral("what is this|An answer.|Front app: ")
                                                 + QString(149, u'w')};
        QTest::newRow("guide turn") << true << QStringList();
    }

    void theExchangeIsRemembered()
    {
        QFETCH(bool, guide);
        QFETCH(QStringList, remembered);
        Bench bench;
        bench.receive = [](TalkRun& run, QString) {
            run.front = QStringLiteral("Front app: ") + QString(300, u'w');
            run.spoken = QStringList{QStringLiteral("An"), QStringLiteral("answer.")};
        };
        // Read before the question so that the check is on the increase. It goes up by one for a
        // guide turn as well, although that turn leaves nothing in the memory.
        const int answered = bench.turn->answered();
        auto task = guide ? bench.turn->perform(QStringLiteral("what is this"), QStringLiteral("They clicked Save.\n"))
                          : bench.turn->perform(QStringLiteral("what is this"));
        bench.advance(2);
        QCOMPARE(bench.remembered, remembered);
        QCOMPARE(bench.turn->answered(), answered + 1);
        QCOMPARE(bench.closed, 1);
        QVERIFY(!bench.turn->turnRunning());
        // The live guide's line stands before an ordinary question only.
        QCOMPARE(bench.sent[0].text.contains(QStringLiteral("A live guide is in progress")), !guide);
    }

    // A guide turn whose reply gave no step makes one from what it did, for
    // the guide it began in.
    void aGuideTurnMakesTheNextStep_data()
    {
        // A step is written as kind, text and guide generation. In the first row the reply both
        // pointed and spoke, and pointing wins. In the second the last spoken line becomes the
        // step, not the first. A problem is reported when there was nothing to make a step from,
        // or when the guide has no current step after one was presented.
        QTest::addColumn<bool>("pointed");
        QTest::addColumn<bool>("spoke");
        QTest::addColumn<bool>("stepMade");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("problems");
        const QStringList none;
        const QStringList problem{QStringLiteral("I couldn't work out the next step.")};
        QTest::newRow("pointed: a click step") << true << true << true
                                               << QStringList{QStringLiteral("click|the Save button|4")} << none;
        QTest::newRow("spoke: a wait step") << false << true << true
                                            << QStringList{QStringLiteral("wait|Now wait for it.|4")} << none;
        QTest::newRow("the step did not take") << false << true << false
                                               << QStringList{QStringLiteral("wait|Now wait for it.|4")} << problem;
        QTest::newRow("neither") << false << false << true << none << problem;
    }

    void aGuideTurnMakesTheNextStep()
    {
        QFETCH(bool, pointed);
        QFETCH(bool, spoke);
        QFETCH(bool, stepMade);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, problems);
        Bench bench;
        bench.guideLive = true;
        // The turn keeps the generation it began in: its step is for that guide.
        bench.guideGeneration = 4;
        bench.presentingMakesAStep = stepMade;
        bench.receive = [&](TalkRun& run, QString) {
            // Lines made at run time, as the splitter makes them: a line
            // released once too often corrupts the heap, a static one would not.
            if (spoke)
                run.spoken = QStringList{QString::fromLatin1("Open the menu."), QString::fromLatin1("Now wait for it.")};
            if (pointed)
                run.pointed = TalkRun::Pointed{QString::fromLatin1("the Save button"), TalkLine::Target::Element{3}, std::nullopt};
        };
        auto task = bench.turn->perform(QStringLiteral("next"), QStringLiteral("They clicked Open.\n"));
        bench.advance(2);
        QCOMPARE(bench.guideSteps, steps);
        QCOMPARE(bench.guideProblems, problems);
        QCOMPARE(bench.closed, 1);
    }

    // An ordinary question with a live step refreshes the walkthrough; a
    // guide turn that times out says so on the guide's card.
    void guideCardsOnOtherTurns()
    {
        // The step already exists and the question is an ordinary one, so the turn refreshes the
        // walkthrough once and presents no step of its own.
        Bench asked;
        asked.guideLive = true;
        asked.guideHasStep = true;
        auto question = asked.turn->perform(QStringLiteral("what now"));
        asked.advance(2);
        QCOMPARE(asked.walkthroughRefreshes, 1);
        QVERIFY(asked.guideSteps.isEmpty());

        Bench slow;
        slow.guideLive = true;
        // One second over the 12 s limit on gathering, so this turn ends by giving up. In a guide
        // turn the notice goes to the guide's card in a shorter wording, and the ordinary message
        // stays away.
        slow.gatherSeconds = {13};
        auto guided = slow.turn->perform(QStringLiteral("next"), QStringLiteral("They clicked Open.\n"));
        slow.advance(14, 0.05);
        QCOMPARE(slow.guideProblems, QStringList{QStringLiteral("That took too long.")});
        QVERIFY(slow.messages.isEmpty());
    }

    // A typed question's answer is shown with it: the spoken lines that did
    // not go onto a card, else the reply's own say-lines.
    void aTypedQuestionShowsItsAnswer_data()
    {
        // In the first row two lines were spoken, but "Pop. 2.1 M." is also a card item, so just
        // "Paris." is shown. In the second nothing was spoken, so the text comes from the reply:
        // the [NEXT: More] line is dropped and the other two are joined with a space. A question
        // asked out loud shows no typed reply.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("spoken, one on a card")
            << true << QStringList{QStringLiteral("Paris."), QStringLiteral("Pop. 2.1 M.")}
            << QStringList{QStringLiteral("what is the capital|Paris.")};
        QTest::newRow("nothing spoken: the say-lines")
            << true << QStringList() << QStringList{QStringLiteral("what is the capital|First line. Second line.")};
        QTest::newRow("asked out loud") << false << QStringList{QStringLiteral("Paris.")} << QStringList();
    }

    void aTypedQuestionShowsItsAnswer()
    {
        QFETCH(bool, typed);
        QFETCH(QStringList, spoken);
        QFETCH(QStringList, shown);
        Bench bench;
        bench.typedNext = typed;
        bench.reply = QStringLiteral("First line.\n[NEXT: More]\nSecond line.");
        bench.receive = [&](TalkRun& run, QString) {
            run.spoken = spoken;
            run.cardItems = QStringList{QStringLiteral("Pop. 2.1 M.")};
        };
        auto task = bench.turn->perform(QStringLiteral("what is the capital"));
        bench.advance(2);
        QCOMPARE(bench.typedReplies, shown);
    }

    // The strip under the answer shows whatever follow-ups the reply
    // offered; a reply without any shows none.
    void followUpsGoToTheStrip_data()
    {
        // With one entry in each of the three lists the strip is shown once. With all of them
        // empty the hook is not called, which is different from showing a strip with nothing on
        // it.
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QStringList>("strips");
        QTest::newRow("offered") << true << QStringList{QStringLiteral("1 suggestions, 1 actions, 1 sources")};
        QTest::newRow("none") << false << QStringList();
    }

    void followUpsGoToTheStrip()
    {
        QFETCH(bool, offered);
        QFETCH(QStringList, strips);
        Bench bench;
        bench.receive = [&](TalkRun& run, QString) {
            if (!offered)
                return;
            run.suggestions = QStringList{QStringLiteral("Compare years")};
            run.actions = {TalkRun::Action{{}, QStringLiteral("Open"), QStringLiteral("open"), QStringLiteral("x")}};
            run.sources = {TalkRun::Source{QStringLiteral("Example"), QUrl(QStringLiteral("https://example.org"))}};
        };
        auto task = bench.turn->perform(QStringLiteral("sales by year"));
        bench.advance(2);
        QCOMPARE(bench.followUps, strips);
    }

    // A prefetch is tagged with the number of the hold that started it, and the fourth argument of
    // perform() says which hold the words came from. The two have to match for the gathering to be
    // used.
    void thePrefetchBelongsToItsHold()
    {
        Bench bench;
        bench.turn->prefetch(1, std::nullopt, std::nullopt);
        // Checked without moving the clock: the gathering has to reach the recogniser before
        // prefetch() returns. The counts after the perform() calls below depend on the same thing.
        QCOMPARE(bench.gatherings, 1);
        // Words of another hold gather again and drop the stale one.
        auto stale = bench.turn->perform(QStringLiteral("question"), {}, {}, 2);
        QCOMPARE(bench.gatherings, 2);
        QVERIFY(!bench.turn->hasPrefetch());
        bench.advance(2);
        // Words of the hold that started it take it.
        bench.turn->prefetch(3, std::nullopt, std::nullopt);
        QCOMPARE(bench.gatherings, 3);
        // The hold matches, so the count stays at 3 because this question uses the gathering
        // already under way.
        auto own = bench.turn->perform(QStringLiteral("question"), {}, {}, 3);
        QCOMPARE(bench.gatherings, 3);
        bench.advance(2);
        QCOMPARE(bench.sent.size(), 2);
    }

    // The hold numbers match, so the prefetch would have been used if the user were signed in. The
    // refusal is complete before any time passes: no turn is opened, the prefetch is dropped and
    // the message is shown, all without a call to advance().
    void signedOutOpensNoTurnAndDropsThePrefetch()
    {
        Bench bench;
        bench.signedIn = false;
        bench.turn->prefetch(1, std::nullopt, std::nullopt);
        auto task = bench.turn->perform(QStringLiteral("question"), {}, {}, 1);
        QCOMPARE(bench.talkRun, 0);
        QVERIFY(!bench.turn->hasPrefetch());
        QCOMPARE(bench.messages, QStringList{QStringLiteral("Talk needs you to sign in to your Vimsel account.")});
    }

    void aTurnThatOnlyActedSaysDone_data()
    {
        // An answer counts just when it was set during the turn. In the first row "Earlier
        // answer." was there before the question, so the turn ends with "Done." instead.
        QTest::addColumn<bool>("answerDuringTurn");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an earlier answer") << false << QStringLiteral("Done.");
        QTest::newRow("an answer of this turn") << true << QStringLiteral("Opened it.");
    }

    void aTurnThatOnlyActedSaysDone()
    {
        QFETCH(bool, answerDuringTurn);
        QFETCH(QString, shown);
        Bench bench;
        bench.lastAnswer = QStringLiteral("Earlier answer.");
        bench.state = State::of(State::Kind::thinking);
        // Setting drew tells the turn that it acted on the screen. In theContextWaitIs12Seconds,
        // where no hook sets it, the same reply text is itself shown as the answer. The second row
        // sets lastAnswer without touching the state, so the final state has to come from the
        // turn.
        bench.receive = [&](TalkRun& run, QString) {
            run.drew = true;
            if (answerDuringTurn)
                bench.lastAnswer = QStringLiteral("Opened it.");
        };
        auto task = bench.turn->perform(QStringLiteral("open the file"));
        bench.advance(2);
        QCOMPARE(bench.state, State::of(State::Kind::answer, shown));
    }

    // The reply service streams in pieces that cut lines apart; the
    // performer says each whole line once, the last one at the end.
    void aRepliedTurnIsPerformedLineByLine_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answered") << false;
        QTest::newRow("failed") << true;
    }

    void aRepliedTurnIsPerformedLineByLine()
    {
        QFETCH(bool, fails);
        Bench bench;
        // Built once so that the failing stream and the expected message further down use the same
        // error.
        const AIError busy(CloudError(CloudFailure::server(503, QStringLiteral("busy"))));
        QList<TalkAI::Turn> asked;
        TalkReply::Services cloud;
        // Online and signed in, with no model usable on the device, so that the reply comes
        // through the stream hook below.
        cloud.online = [] { return true; };
        cloud.canUseAI = [] { return true; };
        cloud.onDeviceUsable = [] { return false; };
        // The pieces break in the middle of "sales" and again after "Sales ", so a line has to be
        // put together across calls before it can be said. The search is reported ahead of any
        // text, and so both lines are said with searched already set.
        cloud.stream = [&](TalkAI::Turn turn, QList<Connector>, bool, bool, std::function<void()> onSearch,
                           TalkReply::TextHandler onText) -> QCoro::Task<AIResult<QString>> {
            asked.append(turn);
            onSearch();
            onText(QStringLiteral("It is a chart of sa"));
            co_await bench.clock.sleep(0.2);
            onText(QStringLiteral("les.\n[NEXT: Compare years]\n[STICKY: {\"text\": \"May\"}]\nSales "));
            co_await bench.clock.sleep(0.2);
            // Fails after the second piece. By then the first sentence is whole, but "Sales " is
            // an unfinished line, and it must not be said.
            if (fails)
                co_return copyOf(busy);
            co_return QStringLiteral("It is a chart of sales.\n[NEXT: Compare years]\n[STICKY: {\"text\": \"May\"}]\nSales rose in May.");
        };
        TalkReply reply(cloud);
        // From here the bench sends requests through this service, and its own scripted reply is
        // not used.
        bench.ai = &reply;
        QStringList said;
        QList<bool> searched;
        QStringList logged;
        QStringList stickies;
        // The three callbacks stand for speech, sticky notes and the log. Said lines are also put
        // on the run, since TalkTurn reads spoken when it closes the turn.
        TalkLinePerformer performer({[&](TalkRun& run, const QString& text) {
                                         said << text;
                                         searched << run.searched;
                                         run.spoken << text;
                                     },
                                     [&](const QString& json) { stickies << json; },
                                     [&](const QString& line) { logged << line; }});
        bench.receive = [&](TalkRun& run, QString piece) { performer.receive(run, piece); };
        bench.finish = [&](TalkRun& run) { performer.finish(run); };
        bench.state = State::of(State::Kind::thinking);
        bench.lastAnswer = QStringLiteral("Earlier.");
        auto task = bench.turn->perform(QStringLiteral("what is this chart?"));
        bench.advance(3);

        // Holds in the failing row too: the busy error is not followed by a second request within
        // the 3 s of this test.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].profile, QStringLiteral("talk.voice"));
        QCOMPARE(asked[0].text, bench.sent.value(0).text);
        QVERIFY(asked[0].text.contains(QStringLiteral("what is this chart?")));
        QCOMPARE(logged.size(), 1);  // the suggestion waits for its performer
        QCOMPARE(stickies, QStringList{QStringLiteral("{\"text\": \"May\"}")});
        if (fails) {
            QCOMPARE(said, QStringList{QStringLiteral("It is a chart of sales.")});
            // The expected text comes from the function that words the failure, so a change of
            // wording there does not break this test.
            QCOMPARE(bench.messages, QStringList{TalkReply::failure(busy).message});
        } else {
            // The last sentence has no line break after it, so it is not complete until the reply
            // ends, and then it is said once.
            QCOMPARE(said, (QStringList{QStringLiteral("It is a chart of sales."), QStringLiteral("Sales rose in May.")}));
            QCOMPARE(searched, (QList<bool>{true, true}));
            QVERIFY(bench.messages.isEmpty());
        }
    }

    // A reply of spaces and line breaks counts as empty. The fallback also becomes the last
    // answer, not just a passing message.
    void anEmptyReplyGetsTheFallback()
    {
        Bench bench;
        bench.reply = QStringLiteral("  \n ");
        auto task = bench.turn->perform(QStringLiteral("hm"));
        bench.advance(2);
        QCOMPARE(bench.lastAnswer, std::optional<QString>(QStringLiteral("I couldn't come up with an answer. Try asking again.")));
    }

    // At 0.05 s the turn is still in its 0.1 s gathering, with its question record already
    // written. The test then overwrites that record as a newer question would. On closing, the
    // turn may remove the record just if it is still its own, or the newer question could not be
    // offered again after an interruption.
    void closingKeepsANewerQuestionRecord()
    {
        Bench bench;
        auto task = bench.turn->perform(QStringLiteral("mine"));
        bench.advance(0.05);
        const QVariantMap newer{{QStringLiteral("question"), QStringLiteral("newer")}, {QStringLiteral("at"), 5.0}};
        bench.preferences.setValue(TalkTurn::pendingKey, newer);
        bench.advance(2);
        QCOMPARE(bench.preferences.value(TalkTurn::pendingKey).toMap(), newer);
    }

    // An event turn asks with a 32 by 32 picture in place of a screen, so no gathering starts. Nor
    // is a question record left behind for it.
    void eventTurnsUseNoScreen()
    {
        Bench bench;
        auto task = bench.turn->perform(QStringLiteral("Tell them the job finished."), {},
                                        QStringLiteral("<job title=\"Trip\">\nDone.\n</job>\n\n"));
        bench.advance(2);
        QCOMPARE(bench.gatherings, 0);
        QCOMPARE(bench.sent.size(), 1);
        QVERIFY(bench.sent[0].text.contains(QStringLiteral("Screenshot: 32\u00d732 pixels.")));
        QVERIFY(bench.sent[0].profileBlock.isEmpty());
        QVERIFY(!bench.preferences.value(TalkTurn::pendingKey).isValid());
    }

    // Two limits, with a row on each side. A record must be less than 900 s old to be offered, so
    // exactly 900 is too late. A question of up to 70 characters is offered as a suggestion, and
    // from 71 on it becomes an action with a shortened label.
    void theInterruptedQuestionIsOffered_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("asAction");
        QTest::newRow("899 s") << 899.0 << 20 << true << false;
        QTest::newRow("900 s") << 900.0 << 20 << false << false;
        QTest::newRow("70 characters") << 10.0 << 70 << true << false;
        QTest::newRow("71 characters") << 10.0 << 71 << true << true;
    }

    void theInterruptedQuestionIsOffered()
    {
        QFETCH(double, age);
        QFETCH(int, length);
        QFETCH(bool, offered);
        QFETCH(bool, asAction);
        Bench bench;
        const QString question = QString(length, u'q');
        // The bench's clock has not been moved, so its time is still the base. An age of 899 s
        // puts the record at 1,799,999,101.
        bench.preferences.setValue(TalkTurn::pendingKey,
                                   QVariantMap{{QStringLiteral("question"), question},
                                               {QStringLiteral("at"), 1'800'000'000.0 - age}});
        bench.turn->offerInterruptedQuestion();
        // The record goes whether or not the question is offered, so the same question is not
        // offered a second time.
        QVERIFY(!bench.preferences.value(TalkTurn::pendingKey).isValid());
        QCOMPARE(bench.bubbles.size(), offered ? 1 : 0);
        if (!offered)
            return;
        if (asAction) {
            QVERIFY(bench.suggestions.isEmpty());
            QCOMPARE(bench.actions.size(), 1);
            // The label is the first 60 characters and an ellipsis. The full question travels
            // beside it, so choosing the action loses none of the text.
            QCOMPARE(bench.actions[0].first, QString(60, u'q') + u'\u2026');
            QCOMPARE(bench.actions[0].second, question);
        } else {
            QCOMPARE(bench.suggestions, QStringList{question});
        }
    }
};

// Creates the application object whose events advance() processes. The generated code is included
// below it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TalkTurnTest)
#include "tst_talkturn.moc"
