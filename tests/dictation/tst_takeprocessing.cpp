#include "LogTail.h"
#include "TakeFixture.h"
#include "CloudFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = HotkeyMonitor::Event::Kind;
using PhaseKind = DictationController::Phase::Kind;
using Reply = AccountPeer::Reply;

Q_DECLARE_METATYPE(vimsel::CleanupEngineKind)

namespace {

Snippet snippet(const QString& trigger, const QString& expansion)
{
    Snippet s;
    s.trigger = trigger;
    s.expansion = expansion;
    return s;
}

} // namespace

class TakeProcessingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_logFolder;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logFolder.path())); }

    void dictationPaths_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<bool>("wordForWord");
        QTest::addColumn<CleanupEngineKind>("engine");
        QTest::addColumn<QString>("modelAnswer");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<CleanupEngineKind>("producer");
        using K = CleanupEngineKind;
        QTest::newRow("verbatim prefix") << "verbatim, um so like this" << false << K::basic << "" << "um so like this"
                                         << K::basic;
        QTest::newRow("word for word prefix") << "Word for word: um hi" << false << K::basic << "" << "um hi"
                                              << K::basic;
        QTest::newRow("prefix alone is dictated") << "verbatim." << false << K::basic << "" << "Verbatim."
                                                  << K::basic;
        QTest::newRow("the preference") << "um my address" << true << K::basic << "" << "um my address" << K::basic;
        QTest::newRow("only a snippet") << "My address." << false << K::apple << "" << "2 High St" << K::basic;
        QTest::newRow("rules with a snippet") << "um send my address now" << false << K::basic << ""
                                              << "Send 2 High St now." << K::basic;
        QTest::newRow("model keeps the marker")
            << "please send my address to the whole team today" << false << K::apple
            << "Please send ⟦1⟧ to the whole team today!" << "Please send 2 High St to the whole team today!"
            << K::apple;
        QTest::newRow("model loses the marker")
            << "please send my address to the whole team today" << false << K::apple
            << "Please send to the whole team today!" << "Please send 2 High St to the whole team today." << K::basic;
    }

    void dictationPaths()
    {
        QFETCH(QString, heard);
        QFETCH(bool, wordForWord);
        QFETCH(CleanupEngineKind, engine);
        QFETCH(QString, modelAnswer);
        QFETCH(QString, inserted);
        QFETCH(CleanupEngineKind, producer);
        TakeFixture f;
        f.wordForWord = wordForWord;
        f.model->answer = modelAnswer;
        f.edit([&](Settings& s) {
            s.cleanupEngine = engine;
            s.snippets = {snippet(QStringLiteral("my address"), QStringLiteral("2 High St"))};
        });
        f.dictate(heard);
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.inserter.pastes.size(), 1);
        QCOMPARE(f.inserter.pastes[0].first, inserted);
        QCOMPARE(f.controller->lastResult(), std::optional<QString>(inserted));
        QCOMPARE(f.controller->lastEngine(), std::optional<CleanupEngineKind>(producer));
        QCOMPARE(f.model->requests.isEmpty(), modelAnswer.isEmpty());
        // The model saw the marker, never the expansion.
        for (const auto& request : std::as_const(f.model->requests))
            QVERIFY(!request.prompt.contains(QStringLiteral("High St")));
    }

    void deliveryRecordsTheTake()
    {
        LogTail log;
        TakeFixture f;
        f.edit([](Settings& s) { s.restoreClipboard = false; });
        f.apps.front = TakeFixture::App{7, 77, QStringLiteral("org.other.Browser"), QStringLiteral("Browser")};
        f.transcriber.result.seconds = 3.5;
        f.press();
        f.apps.front = TakeFixture::App{7, 77, QStringLiteral("org.other.Browser"), QStringLiteral("Browser")};
        f.clock.advance(1);
        f.release(1);
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.inserter.pastes, (QList<QPair<QString, bool>>{{QStringLiteral("Hello there."), false}}));
        QCOMPARE(f.learned, QStringList{QStringLiteral("Hello there.")});
        QVERIFY(f.controller->inserted());
        f.clock.advance(0.79);
        QVERIFY(f.controller->inserted());
        f.clock.advance(0.02);
        QVERIFY(!f.controller->inserted());
        QCOMPARE(f.store.history().size(), 1);
        const HistoryEntry entry = f.store.history().first();
        QCOMPARE(entry.appName, QStringLiteral("Browser"));
        QCOMPARE(entry.bundleID, QStringLiteral("org.other.Browser"));
        QCOMPARE(entry.raw, QStringLiteral("hello there"));
        QCOMPARE(entry.text, QStringLiteral("Hello there."));
        QCOMPARE(entry.audioSeconds, 3.5);
        QCOMPARE(entry.mode, DictationMode::dictation);
        QVERIFY(!entry.instruction);
        QCOMPARE(f.heardTakes, 1);
        const QStringList lines = log.lines();
        QVERIFY(lines.contains(QStringLiteral("inserted 12 characters via basic into org.other.Browser")));
        QVERIFY(lines.contains(QStringLiteral("transcribed 3.5s of audio -> 11 characters (peak 0.00)")));
        for (const QString& line : lines)
            QVERIFY2(!line.contains(QStringLiteral("ello")), qPrintable(line));
    }

    void aPasswordTakeIsNotKept()
    {
        TakeFixture f;
        f.typedBefore(QStringLiteral("Hello"));
        f.field->secret = true;
        f.dictate(QStringLiteral("hunter two"));
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        // Typed as said, with no blank guessed from a field never read.
        QCOMPARE(f.inserter.pastes.size(), 1);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral("Hunter two."));
        QVERIFY(f.store.history().isEmpty());
        QCOMPARE(f.controller->lastResult(), std::nullopt);
        QVERIFY(f.learned.isEmpty());
    }

    void leadingSpaceOnlyForDictation()
    {
        TakeFixture f;
        f.typedBefore(QStringLiteral("Hello"));
        f.model->answer = QStringLiteral("Done.");
        f.dictate(QStringLiteral("one"));
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral(" One."));
        QCOMPARE(f.controller->lastResult(), std::optional<QString>(QStringLiteral("One.")));
        QCOMPARE(f.store.history().first().text, QStringLiteral("One."));
        f.press(false, true);
        f.clock.advance(1);
        f.release(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.inserter.pastes.size(), 2, 20000);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral("Done."));
        f.edit([](Settings& s) { s.smartSpacing = false; });
        f.dictate(QStringLiteral("two"));
        QTRY_COMPARE_WITH_TIMEOUT(f.inserter.pastes.size(), 3, 20000);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral("Two."));
    }

    // What the delivery needs besides the text is got ready while the
    // recogniser finishes: the paste's set-up, and the blank as the field
    // called for it when the key went up.
    void deliveryIsGotReadyWhileTheRecogniserFinishes()
    {
        TakeFixture f;
        f.typedBefore(QStringLiteral("Hello"));
        f.transcriber.holdFinish = true;
        QSignalSpy prepared(f.controller.get(), &LiveDictationController::deliveryPrepared);
        f.dictate(QStringLiteral("one"));
        QVERIFY2(!prepared.isEmpty() || prepared.wait(30000), "the delivery was not got ready");
        QVERIFY(f.isProcessing());
        QCOMPARE(f.inserter.setUps, QList<bool>{true});
        QVERIFY(f.inserter.pastes.isEmpty());
        f.typedBefore(QString());
        f.transcriber.holdFinish = false;
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.inserter.pastes, (QList<QPair<QString, bool>>{{QStringLiteral(" One."), true}}));
        QCOMPARE(f.inserter.pastedWithSetUp, QList<bool>{true});
    }

    void targetThatWillNotComeBack_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("pasteWorks");
        QTest::newRow("window manager refuses") << true << true;
        QTest::newRow("paste fails") << false << false;
    }

    void targetThatWillNotComeBack()
    {
        QFETCH(bool, refuse);
        QFETCH(bool, pasteWorks);
        LogTail log;
        TakeFixture f;
        f.apps.refuse = refuse;
        f.inserter.works = pasteWorks;
        f.press();
        // Another window came to the front meanwhile.
        f.apps.front = TakeFixture::App{9, 99, QStringLiteral("org.other.Terminal"), QStringLiteral("Terminal")};
        f.clock.advance(1);
        f.release(1);
        // Left on the clipboard when the window would not come back; else
        // the user's clipboard came back and paste-last tries again.
        QTRY_COMPARE_WITH_TIMEOUT(f.controller->phase(),
                     DictationController::Phase::message(refuse ? LiveDictationController::notInsertedMessage()
                                                                : LiveDictationController::tryAgainMessage()), 20000);
        QVERIFY(f.controller->messageIsProblem());
        QCOMPARE(f.apps.activations.size(), 1);
        QCOMPARE(f.apps.activations[0], TakeFixture::editor());
        QCOMPARE(f.inserter.pastes.size(), refuse ? 0 : 1);
        QCOMPARE(f.clipboard.size(), refuse ? 1 : 0);
        QVERIFY(!f.controller->inserted());
        QCOMPARE(f.controller->lastResult(), std::optional<QString>(QStringLiteral("Hello there.")));
        QCOMPARE(f.store.history().size(), 1);
        QVERIFY(f.learned.isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("not inserted 12 characters via basic into org.example.Editor")));
    }

    void noTargetApp()
    {
        LogTail log;
        TakeFixture f;
        f.apps.front.reset();
        f.dictate(QStringLiteral("hi there"));
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.store.history().first().appName, QStringLiteral("Unknown"));
        QCOMPARE(f.store.history().first().bundleID, QString());
        QVERIFY(log.lines().contains(QStringLiteral("inserted 9 characters via basic into ?")));
    }

    void recognizerTooSlow()
    {
        LogTail log;
        TakeFixture f(0.05);
        f.transcriber.holdFinish = true;
        f.dictate(QStringLiteral("unused"));
        QTRY_COMPARE_WITH_TIMEOUT(f.controller->phase(),
                     DictationController::Phase::message(QStringLiteral("I couldn't hear that clearly. Try again.")), 20000);
        QVERIFY(!f.controller->messageIsProblem());
        QCOMPARE(f.cues.played.last(), SoundCues::Cue::nothingHeard);
        QCOMPARE(f.silentTakes, 1);
        QVERIFY(f.store.history().isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("dictation: the recognizer didn't finish in time")));
    }

    void nothingHeard()
    {
        TakeFixture f;
        f.dictate(QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.controller->phase(), DictationController::Phase::message(QStringLiteral("No speech detected")), 20000);
        QCOMPARE(f.silentTakes, 1);
        QCOMPARE(f.heardTakes, 0);
        QVERIFY(f.inserter.pastes.isEmpty());
    }

    void commands()
    {
        TakeFixture f;
        f.selection = QStringLiteral("A long text. Two sentences.");
        f.model->answer = QStringLiteral("Short.");
        f.transcriber.result.text = QStringLiteral("make it shorter");
        f.press(false, true);
        QTRY_COMPARE_WITH_TIMEOUT(f.controller->selectionSentences(), std::optional<int>(2), 20000);
        f.clock.advance(1);
        f.release(1);
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral("Short."));
        const HistoryEntry entry = f.store.history().first();
        QCOMPARE(entry.mode, DictationMode::command);
        QCOMPARE(entry.raw, QStringLiteral("A long text. Two sentences."));
        QCOMPARE(entry.instruction, std::optional<QString>(QStringLiteral("make it shorter")));
        QCOMPARE(entry.engine, CleanupEngineKind::apple);
        QVERIFY(f.learned.isEmpty());

        // Nothing selected: still run, with an empty raw text.
        f.selection.reset();
        f.press(false, true);
        f.clock.advance(1);
        f.release(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.store.history().size(), 2, 20000);
        QCOMPARE(f.store.history().first().raw, QString());
    }

    void commandFailure()
    {
        TakeFixture f;
        f.model->available = false;
        f.press(false, true);
        f.clock.advance(1);
        f.release(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.controller->phase(), DictationController::Phase::message(Cleaner::noEngineDescription()), 20000);
        QVERIFY(f.controller->messageIsProblem());
        QVERIFY(f.store.history().isEmpty());
    }

    void cancelWhileProcessing()
    {
        TakeFixture f;
        f.model->silent = true;
        f.edit([](Settings& s) { s.commandEngine = CleanupEngineKind::apple; });
        f.press(false, true);
        f.clock.advance(1);
        f.release(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->requests.size(), 1, 20000);
        QVERIFY(f.controller->isBusy());
        f.send(Kind::cancel);
        QCOMPARE(f.controller->phase(), DictationController::Phase::message(QStringLiteral("Cancelled")));
        // The late answer is dropped.
        f.model->release = true;
        QTRY_COMPARE_WITH_TIMEOUT(f.model->lateAnswers, 1, 20000);
        QTest::qWait(20);
        QVERIFY(f.inserter.pastes.isEmpty());
        QVERIFY(f.store.history().isEmpty());
        QCOMPARE(f.controller->phase(), DictationController::Phase::message(QStringLiteral("Cancelled")));
    }

    void pasteLastPastesAgain()
    {
        TakeFixture f;
        f.dictate(QStringLiteral("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        f.apps.front.reset();
        f.controller->pasteLast();
        QCOMPARE(f.inserter.pastes.size(), 2);
        QCOMPARE(f.inserter.pastes.last().first, QStringLiteral("Hello."));
        QCOMPARE(f.store.history().size(), 1);
    }

    // Cloud transcription against the account API on a loopback peer.
    void cloudTranscription_data()
    {
        QTest::addColumn<float>("peak");
        QTest::addColumn<QString>("cloudText");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("loud enough") << 0.3f << "cloud words" << 1 << "Cloud words.";
        QTest::newRow("too quiet") << 0.2f << "cloud words" << 0 << "Local words.";
        QTest::newRow("empty cloud text") << 0.5f << "" << 1 << "Local words.";
    }

    void cloudTranscription()
    {
        QFETCH(float, peak);
        QFETCH(QString, cloudText);
        QFETCH(int, uploads);
        QFETCH(QString, inserted);
        CloudFixture cloud;
        cloud.storeToken();
        cloud.peer.on("POST", "/v1/ai/transcribe", Reply::json(200, QJsonObject{{"text", cloudText}}));
        TakeFixture f;
        f.edit([](Settings& settings) {
            settings.transcriptionEngine = TranscriptionEngine::cloudWhisper;
            settings.whisperLanguage = QStringLiteral("de");
        });
        f.controller.reset();
        f.controller = std::make_unique<LiveDictationController>([&] {
            LiveDictationController::Services services;
            services.store = &f.store;
            services.cleaner = &f.cleaner;
            services.paster = &f.inserter;
            services.transcriber = &f.transcriber;
            services.cloud = cloud.cloud.get();
            services.apps = &f.apps;
            services.clock = &f.clock;
            return services;
        }());
        f.transcriber.result = {QStringLiteral("local words"), 1.0, QByteArray("RIFF....WAVE")};
        f.press();
        QVERIFY(f.transcriber.options.recordAudio);
        QCOMPARE(QCoro::waitFor(f.controller->cleanupContext()).languageName, QStringLiteral("German"));
        f.transcriber.reportLevel(peak);
        QCoreApplication::processEvents();
        f.clock.advance(1);
        f.release(1);
        QTRY_VERIFY_WITH_TIMEOUT(f.isIdle(), 20000);
        QCOMPARE(cloud.peer.requestsTo("POST", "/v1/ai/transcribe").size(), uploads);
        QCOMPARE(f.inserter.pastes.last().first, inserted);
    }
};

QTEST_MAIN(TakeProcessingTest)
#include "tst_takeprocessing.moc"
