/*
 * Checks ConversationListener end to end: sources on a PulseAudio server feed it, and a counting
 * recognizer stands where speech recognition would be. initTestCase sets up the folder, the server
 * fixture and the device service in that order and installs the service for AudioDevice;
 * cleanupTestCase takes it out again. The tests collect what arrives through onEvent, wait for the
 * task from start(), and then check the events and isListening(). A failure is expected as an
 * event, while the start task itself completes without an exception.
 */
#include "AwaitTask.h"
#include "FakeSpeechRecognitionService.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/ConversationListener.h"
#include "Prerequisite.h"

#include <QTest>
#include <QTimer>

using namespace vimsel;
using Event = ConversationListener::Event;

namespace {

// Completes each utterance with a text saying how much audio it got.
class CountingRecognizer : public UtteranceRecognizer {
public:
    // Never reset, so the count belongs to one utterance only if each utterance gets a recognizer
    // of its own.
    qsizetype frames = 0;
    void append(const AudioBuffer& buffer) override { frames += buffer.frameLength(); }
    void finish(UtteranceCompletion completion) override
    {
        // The blanks and the newline around the text are there to be removed:
        // speechBecomesUtterances expects an event text that starts with "heard " and ends with "
        // frames".
        const QString text = QStringLiteral("  heard %1 frames \n").arg(frames);
        // The answer comes from the event loop after finish() has returned, as from a real
        // recognizer. With this as the timer's context, a recognizer destroyed within the 10 ms
        // never calls the completion.
        QTimer::singleShot(10, this, [completion, text] { completion(text); });
    }
    void cancel() override {}
};

} // namespace

class TestConversationListener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void speechBecomesUtterances_data();
    void speechBecomesUtterances();
    void echoCancellerIsLoadedAndReleased();
    void digitalSilenceIsReportedOnce();
    void missingDeviceAtStart();
    void refusedRecognitionNamesThePlaceToAllowIt();
    void deviceThatDisappearsStopsListening();
    void stopDuringTheOpenEndsSilently();

private:
    ConversationListener::Services services(bool echo = false);

    // Declared in the order they are built, so destruction runs the other way: the device service
    // goes before the server fixture, and the folder goes last.
    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;
    QString m_speech;
};

void TestConversationListener::initTestCase()
{
    m_folder = std::make_unique<test::TempDataFolder>();
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + m_pulse->errorString()));
    m_devices = std::make_unique<platform::PulseAudioDeviceService>();
    // AudioDevice gets a bare pointer and m_devices keeps the ownership, so cleanupTestCase has to
    // uninstall it before this object is destroyed.
    AudioDevice::install(m_devices.get());
    m_speech = m_pulse->speech("Turn on the lights in the kitchen, please.", "speech.wav");
    QVERIFY(!m_speech.isEmpty());
}

void TestConversationListener::cleanupTestCase()
{
    AudioDevice::install(nullptr);
}

ConversationListener::Services TestConversationListener::services(bool echo)
{
    ConversationListener::Services s;
    s.echoCancelling = echo;
    // A new recognizer per call starts its frame count at zero. The format is ignored because only
    // frames are counted.
    s.recognizerFactory = [](const AudioFormat&) { return std::make_unique<CountingRecognizer>(); };
    return s;
}

void TestConversationListener::echoCancellerIsLoadedAndReleased()
{
    ConversationListener listener(services(true));
    test::awaitTask(listener.start("en-US", {}, QString()));
    QVERIFY(listener.isListening());
    // Listening is demanded first, even where the canceller can't be loaded. Only then does an
    // empty sink name count as a missing prerequisite.
    if (listener.echoReferenceSink().isEmpty())
        VIMSEL_MISSING_PREREQUISITE("this server has no echo canceller");
    listener.stop();
    QString sources;
    QVERIFY(m_pulse->pactl({"list", "short", "sources"}, &sources));
    // The sources are read once, without polling, so the echo source must be gone from the server
    // by the time stop() has returned.
    QVERIFY(!sources.contains("vimsel_echo"));
}

void TestConversationListener::speechBecomesUtterances_data()
{
    QTest::addColumn<bool>("echo");
    QTest::newRow("plain microphone") << false;
    // The canceller must neither swallow the speech nor turn the
    // microphone down.
    QTest::newRow("echo cancelled") << true;
}

void TestConversationListener::speechBecomesUtterances()
{
    QFETCH(bool, echo);
    ConversationListener listener(services(echo));
    QList<Event> events;
    listener.onEvent = [&events](const Event& e) { events << e; };
    test::awaitTask(listener.start("en-US", {}, QString()));
    QVERIFY(listener.isListening());
    if (echo && listener.echoReferenceSink().isEmpty())
        VIMSEL_MISSING_PREREQUISITE("this server has no echo canceller");
    QVERIFY(m_pulse->play(m_speech));
    QVERIFY(m_pulse->waitForPlayback());
    // Counts afresh on each call, which lets the QTRY below see events that arrive while it runs
    // the event loop.
    auto count = [&events](Event::Kind kind) {
        return std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(count(Event::Kind::Utterance) >= 1, 15000);
    QVERIFY(count(Event::Kind::Level) > 20);
    QCOMPARE(count(Event::Kind::Failed), 0);
    // Started comes before its utterance, and the text arrives trimmed, with
    // the pre-roll in front of the onset.
    const auto started = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Kind::Started; });
    const auto heard = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Kind::Utterance; });
    // Both iterators point into the same list, so comparing them compares arrival order. Without a
    // Started event the first one would be end() and the check would fail too.
    QVERIFY(started < heard);
    QVERIFY(heard->text.startsWith("heard ") && heard->text.endsWith(" frames"));
    // The second word is the frame count. 48000 * 0.35 is 16800, so "heard 31200 frames" passes
    // and anything up to 0.35 s at 48 kHz fails.
    QVERIFY(heard->text.section(' ', 1, 1).toInt() > 48000 * 0.35);
    QString volume;
    // Asks the server, not the listener, so a gain change made by the canceller would show here.
    QVERIFY(m_pulse->pactl({"get-source-volume", test::PulseFixture::microphoneName}, &volume));
    QVERIFY2(volume.contains("100%"), qPrintable(volume));
    listener.stop();
    QVERIFY(!listener.isListening());
}

void TestConversationListener::digitalSilenceIsReportedOnce()
{
    ConversationListener listener(services());
    QStringList failures;
    listener.onEvent = [&failures](const Event& e) {
        if (e.kind == Event::Kind::Failed)
            failures << e.text;
    };
    test::awaitTask(listener.start("en-US", {}, QString()));
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 20000);
    // More silence after the first report: a report that repeats would add a second entry, and the
    // comparison of the whole list would fail.
    QTest::qWait(1500);
    QCOMPARE(failures, QStringList{"The selected microphone is not sending audio. Choose another microphone in "
                                   "Vimsel Settings."});
    QVERIFY(listener.isListening()); // it keeps listening
    listener.stop();
}

void TestConversationListener::missingDeviceAtStart()
{
    ConversationListener listener(services());
    QList<Event> events;
    listener.onEvent = [&events](const Event& e) { events << e; };
    // The list is compared as a whole, so not even a Level event may come before or after the
    // failure.
    test::awaitTask(listener.start("en-US", "unplugged_mic", QString()));
    QVERIFY(!listener.isListening());
    QCOMPARE(events, QList<Event>{Event::failed("The selected microphone is no longer available. Choose another "
                                                "microphone in Vimsel Settings.")});
}

void TestConversationListener::refusedRecognitionNamesThePlaceToAllowIt()
{
    test::FakeSpeechRecognitionService speech;
    speech.status = platform::SpeechAuthorization::Denied;
    ConversationListener::Services refused;
    // A plain pointer to a local that is declared before the listener and so outlives it. No
    // recognizer factory is set here, unlike in services().
    refused.speech = &speech;
    ConversationListener listener(refused);
    QList<Event> events;
    listener.onEvent = [&events](const Event& e) { events << e; };
    test::awaitTask(listener.start("en-US", QString(), std::nullopt));
    QVERIFY(!listener.isListening());
    QCOMPARE(events, QList<Event>{Event::failed("Allow Speech Recognition and Microphone access in your desktop's "
                                                "Privacy settings to use hands-free mode.")});
}

void TestConversationListener::deviceThatDisappearsStopsListening()
{
    const int module = m_pulse->loadModule(
        "module-remap-source",
        QString("source_name=second_mic master=%1.monitor").arg(test::PulseFixture::feedSinkName));
    QVERIFY(module >= 0);
    // The device service hears of the new source with a delay. Starting earlier could run into the
    // failure that missingDeviceAtStart expects.
    QTRY_VERIFY_WITH_TIMEOUT(AudioDevice::lookup("second_mic").has_value(), 5000);
    ConversationListener listener(services());
    QStringList failures;
    listener.onEvent = [&failures](const Event& e) {
        if (e.kind == Event::Kind::Failed)
            failures << e.text;
    };
    test::awaitTask(listener.start("en-US", "second_mic", QString()));
    QVERIFY(listener.isListening());
    QTest::qWait(300);
    QVERIFY(m_pulse->unloadModule(module));
    QTRY_VERIFY_WITH_TIMEOUT(!listener.isListening(), 10000);
    QCOMPARE(failures, QStringList{"The selected microphone is no longer available. Choose another microphone in "
                                   "Vimsel Settings."});
}

void TestConversationListener::stopDuringTheOpenEndsSilently()
{
    ConversationListener listener(services());
    QList<Event> events;
    listener.onEvent = [&events](const Event& e) { events << e; };
    auto first = listener.start("en-US", {}, QString());
    // A QCoro task runs to its first suspension when it is called, so this start arrives while the
    // first may still be opening. Both tasks have to complete, and the listener ends up listening.
    auto second = listener.start("en-US", {}, QString());
    test::awaitTask(std::move(first));
    test::awaitTask(std::move(second));
    QVERIFY(listener.isListening());
    listener.stop();
    auto third = listener.start("en-US", {}, QString());
    // Stops before the third start has been awaited. Its task must still complete normally, and
    // the listener must not begin to listen afterwards.
    listener.stop();
    test::awaitTask(std::move(third));
    QVERIFY(!listener.isListening());
    // Covers both rounds: stopping during an open is no failure, and with nothing played no
    // utterance may start either.
    for (const Event& e : events)
        QVERIFY(e.kind == Event::Kind::Level);
}

QTEST_GUILESS_MAIN(TestConversationListener)
#include "tst_conversationlistener.moc"
