#include "PulseClients.h"
#include "PulseFixture.h"
#include "platform/ChildProcess.h"
#include "platform/session/DesktopAccessWatch.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/InputWatchToken.h"
#include "Prerequisite.h"

#include <QTest>

using namespace vimsel;

// The sound-server backend against a real private server.
class TestPulseDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listsTheMicrophoneOnly();
    void outputStateFollowsMuteAndVolume();
    void watchSeesNewInputs();
    void watchSeesCaptureStreams();
    void queriesKeepOneConnection();
    void accessWatchSeesAMicrophonePlugged();
    void echoCancellerComesAndGoes();

private:
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_service;
};

void TestPulseDevices::initTestCase()
{
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + m_pulse->errorString()));
    m_service = std::make_unique<platform::PulseAudioDeviceService>();
    AudioDevice::install(m_service.get());
}

void TestPulseDevices::cleanupTestCase()
{
    AudioDevice::install(nullptr);
}

void TestPulseDevices::listsTheMicrophoneOnly()
{
    const QList<InputDeviceEntry> inputs = listInputDevices();
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0].uid, QString(test::PulseFixture::microphoneName));
    QCOMPARE(inputs[0].name, QString(test::PulseFixture::microphoneDescription));
    QVERIFY(AudioDevice::lookup(test::PulseFixture::microphoneName).has_value());
    QVERIFY(!AudioDevice::lookup(QString(test::PulseFixture::speakerName) + ".monitor").has_value());
}

void TestPulseDevices::outputStateFollowsMuteAndVolume()
{
    const QString sink = test::PulseFixture::speakerName;
    QVERIFY(!outputIsSilent());
    QVERIFY(!outputIsHeadphones());
    QVERIFY(m_pulse->pactl({"set-sink-mute", sink, "1"}));
    QVERIFY(outputIsSilent());
    QVERIFY(m_pulse->pactl({"set-sink-mute", sink, "0"}));
    QVERIFY(m_pulse->pactl({"set-sink-volume", sink, "4%"}));
    QVERIFY(outputIsSilent());
    QVERIFY(m_pulse->pactl({"set-sink-volume", sink, "6%"}));
    QVERIFY(!outputIsSilent());
    QVERIFY(m_pulse->pactl({"set-sink-volume", sink, "100%"}));
}

void TestPulseDevices::watchSeesNewInputs()
{
    int changes = 0;
    InputWatchToken token([&changes] { ++changes; });
    token.registerProperty(InputWatchToken::Watched::Devices);
    token.registerProperty(InputWatchToken::Watched::DefaultInput);
    QCOMPARE(token.registrationCount(), 2);
    // A watch does not wait for the server; a query after it finds it subscribed.
    QVERIFY(!m_service->sources().isEmpty());
    const int module = m_pulse->loadModule(
        "module-remap-source", QString("source_name=second_mic master=%1.monitor").arg(test::PulseFixture::feedSinkName));
    QVERIFY(module >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(changes > 0, 10000);
    QCOMPARE(listInputDevices().size(), 2);
    QVERIFY(m_pulse->unloadModule(module));
    QTRY_COMPARE_WITH_TIMEOUT(listInputDevices().size(), 1, 10000);
}

// A recorder's stream coming and going is told to the watch, and the
// default source reads in use while it records.
void TestPulseDevices::watchSeesCaptureStreams()
{
    int notices = 0;
    const int watch
        = m_service->addWatch(platform::AudioDeviceService::Watched::CaptureStreams, [&notices] { ++notices; });
    QVERIFY(watch != 0);
    QCOMPARE(m_service->defaultSourceInUse(), std::optional<bool>(false));
    platform::ChildProcess recorder;
    recorder.setDescendants(platform::ChildProcess::Descendants::none);
    platform::ChildProcess::Program record;
    record.path = QStringLiteral("parecord");
    record.arguments = {QStringLiteral("--raw"), QStringLiteral("/dev/null")};
    QVERIFY2(recorder.start(record, platform::ChildProcess::Channels::none), qPrintable(recorder.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(notices > 0, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->defaultSourceInUse(), std::optional<bool>(true), 15000);
    const int whileRecording = notices;
    recorder.kill();
    QVERIFY(recorder.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(notices > whileRecording, 15000);
    QCOMPARE(m_service->defaultSourceInUse(), std::optional<bool>(false));
    m_service->removeWatch(watch);
}

// Queries and watches share the connection the service keeps: asking again
// and again makes no new client of the server.
void TestPulseDevices::queriesKeepOneConnection()
{
    QVERIFY(!m_service->sources().isEmpty());
    test::PulseClients clients(*m_pulse);
    QVERIFY(clients.start());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!m_service->sources().isEmpty());
        QVERIFY(m_service->defaultOutput().has_value());
        QVERIFY(m_service->defaultSourceInUse().has_value());
    }
    const int watch = m_service->addWatch(platform::AudioDeviceService::Watched::DefaultOutput, [] {});
    QVERIFY(watch != 0);
    m_service->removeWatch(watch);
    QCOMPARE(clients.connectedSinceLast(), 0);
}

// What Settings follows: a microphone plugged in is noticed over the kept
// connection, and none is made for it.
void TestPulseDevices::accessWatchSeesAMicrophonePlugged()
{
    int notices = 0;
    platform::DesktopAccessWatch watch(m_service.get(), [&notices] { ++notices; });
    QVERIFY(!m_service->sources().isEmpty());
    test::PulseClients clients(*m_pulse);
    QVERIFY(clients.start());
    const int module = m_pulse->loadModule(
        "module-remap-source", QString("source_name=plugged_mic master=%1.monitor").arg(test::PulseFixture::feedSinkName));
    QVERIFY(module >= 0);
    // pactl's own.
    QCOMPARE(clients.connectedSinceLast(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(notices > 0, 15000);
    QCOMPARE(listInputDevices().size(), 2);
    QCOMPARE(clients.connectedSinceLast(), 0);
    QVERIFY(m_pulse->unloadModule(module));
}

void TestPulseDevices::echoCancellerComesAndGoes()
{
    const auto canceller = m_service->loadEchoCanceller(test::PulseFixture::microphoneName,
                                                        test::PulseFixture::speakerName);
    if (!canceller)
        VIMSEL_MISSING_PREREQUISITE("this server has no echo canceller");
    QString sources;
    QVERIFY(m_pulse->pactl({"list", "short", "sources"}, &sources));
    QVERIFY(sources.contains(canceller->source));
    // Our own filter is not offered as a microphone.
    QCOMPARE(listInputDevices().size(), 1);
    m_service->unloadModule(canceller->module);
    QVERIFY(m_pulse->pactl({"list", "short", "sources"}, &sources));
    QVERIFY(!sources.contains(canceller->source));
    // Names that are not the server's own are refused.
    QVERIFY(!m_service->loadEchoCanceller("mic source_master=x", {}));
}

QTEST_GUILESS_MAIN(TestPulseDevices)
#include "tst_pulsedevices.moc"
