#include "FakeAudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/InputWatchToken.h"

#include <QTest>

using namespace vimsel;
using Service = platform::AudioDeviceService;

Q_DECLARE_METATYPE(QList<Service::Device>)

class TestAudioDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void inputOrder_data();
    void inputOrder();
    void onlyMicrophonesAreInputs();
    void lookupMatchesExactly();
    void silentOutput_data();
    void silentOutput();
    void headphones_data();
    void headphones();
    void withoutServiceAnswersSafely();
    void watchRunsOnMainThreadUntilReleased();

private:
    test::FakeAudioDeviceService m_fake;
};

void TestAudioDevices::init()
{
    m_fake.sourceList.clear();
    m_fake.output.reset();
    m_fake.watchesFail = false;
    AudioDevice::install(&m_fake);
}

void TestAudioDevices::cleanup()
{
    AudioDevice::install(nullptr);
}

void TestAudioDevices::inputOrder_data()
{
    using Fake = test::FakeAudioDeviceService;
    QTest::addColumn<QList<Service::Device>>("sources");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("builtIn");

    QTest::newRow("built-in first")
        << QList<Service::Device>{Fake::input("usb_headset", "A USB Headset"),
                                  Fake::input("alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio", "pci")}
        << QStringList{"Built-in Audio", "A USB Headset"} << QList<bool>{true, false};
    QTest::newRow("numbers compare by value")
        << QList<Service::Device>{Fake::input("m10", "Mic 10"), Fake::input("m9", "Mic 9")}
        << QStringList{"Mic 9", "Mic 10"} << QList<bool>{false, false};
    QTest::newRow("built-in by name and UID")
        << QList<Service::Device>{Fake::input("b", "Zed"), Fake::input("x_BuiltIn_y", "Internal Microphone", "")}
        << QStringList{"Internal Microphone", "Zed"} << QList<bool>{true, false};
    QTest::newRow("equal names keep their order")
        << QList<Service::Device>{Fake::input("first", "Mic"), Fake::input("second", "mic")}
        << QStringList{"Mic", "mic"} << QList<bool>{false, false};
}

void TestAudioDevices::inputOrder()
{
    QFETCH(QList<Service::Device>, sources);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, builtIn);
    m_fake.sourceList = sources;
    QStringList gotNames;
    QList<bool> gotBuiltIn;
    for (const InputDeviceEntry& entry : listInputDevices()) {
        gotNames << entry.name;
        gotBuiltIn << entry.isBuiltIn;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotBuiltIn, builtIn);
}

void TestAudioDevices::onlyMicrophonesAreInputs()
{
    auto monitor = test::FakeAudioDeviceService::input("speaker.monitor", "Monitor of Speaker");
    monitor.isMonitor = true;
    auto noChannels = test::FakeAudioDeviceService::input("dead", "Dead Input");
    noChannels.channels = 0;
    auto ours = test::FakeAudioDeviceService::input("vimsel_echo_source_1", "Echo");
    auto mic = test::FakeAudioDeviceService::input("mic", "Desk Mic");
    m_fake.sourceList = {monitor, noChannels, ours, mic};
    const QList<AudioDevice> inputs = AudioDevice::inputDevices();
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0], (AudioDevice{mic.index, "mic", "Desk Mic"}));
}

void TestAudioDevices::lookupMatchesExactly()
{
    auto mic = test::FakeAudioDeviceService::input("mic", "Desk Mic");
    m_fake.sourceList = {mic};
    QCOMPARE(AudioDevice::lookup("mic"), std::optional<quint32>(mic.index));
    QCOMPARE(AudioDevice::lookup("MIC"), std::nullopt);
    QCOMPARE(AudioDevice::lookup(""), std::nullopt);
}

void TestAudioDevices::silentOutput_data()
{
    QTest::addColumn<bool>("hasOutput");
    QTest::addColumn<int>("muted"); // -1 unknown
    QTest::addColumn<float>("volume"); // < 0: unreadable
    QTest::addColumn<bool>("silent");

    QTest::newRow("no default output") << false << 0 << 1.0f << true;
    QTest::newRow("muted") << true << 1 << 1.0f << true;
    QTest::newRow("4 %") << true << 0 << 0.04f << true;
    QTest::newRow("5 %") << true << 0 << 0.05f << false;
    QTest::newRow("no readable volume") << true << -1 << -1.0f << false;
}

void TestAudioDevices::silentOutput()
{
    QFETCH(bool, hasOutput);
    QFETCH(int, muted);
    QFETCH(float, volume);
    QFETCH(bool, silent);
    if (hasOutput) {
        Service::Output output;
        output.device.name = "speaker";
        if (muted >= 0)
            output.muted = muted == 1;
        if (volume >= 0)
            output.volume = volume;
        m_fake.output = output;
    }
    QCOMPARE(outputIsSilent(), silent);
}

void TestAudioDevices::headphones_data()
{
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QString>("formFactor");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("headphones");

    QTest::newRow("speakers") << "pci" << "internal" << int(Service::PortType::Speaker) << "Built-in Audio"
                              << "Speakers" << false;
    QTest::newRow("bluetooth") << "bluetooth" << "" << int(Service::PortType::Unknown) << "Speaker Box" << ""
                               << true;
    QTest::newRow("headphone port") << "pci" << "" << int(Service::PortType::Headphones) << "Built-in Audio"
                                    << "Analog Output" << true;
    QTest::newRow("named headphones despite the port type")
        << "pci" << "" << int(Service::PortType::Other) << "Built-in Audio" << "Headphones" << true;
    QTest::newRow("earbuds by device name") << "usb" << "" << int(Service::PortType::Unknown) << "Sound Earbuds"
                                            << "" << true;
}

void TestAudioDevices::headphones()
{
    QFETCH(QString, bus);
    QFETCH(QString, formFactor);
    QFETCH(int, portType);
    QFETCH(QString, description);
    QFETCH(QString, port);
    QFETCH(bool, headphones);
    Service::Output output;
    output.device.name = "sink";
    output.device.bus = bus;
    output.device.formFactor = formFactor;
    output.device.activePortType = Service::PortType(portType);
    output.device.description = description;
    output.device.activePortDescription = port;
    m_fake.output = output;
    QCOMPARE(outputIsHeadphones(), headphones);
}

void TestAudioDevices::withoutServiceAnswersSafely()
{
    AudioDevice::install(nullptr);
    QVERIFY(listInputDevices().isEmpty());
    QVERIFY(outputIsSilent());
    QVERIFY(!outputIsHeadphones());
    InputWatchToken token([] {});
    token.registerProperty(InputWatchToken::Watched::Devices);
    QCOMPARE(token.registrationCount(), 0);
}

void TestAudioDevices::watchRunsOnMainThreadUntilReleased()
{
    int calls = 0;
    {
        InputWatchToken token([&calls] {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++calls;
        });
        token.registerProperty(InputWatchToken::Watched::Devices);
        token.registerProperty(InputWatchToken::Watched::DefaultInput);
        QCOMPARE(token.registrationCount(), 2);
        m_fake.fire(InputWatchToken::Watched::DefaultInput);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 20000);
        m_fake.fire(InputWatchToken::Watched::Devices);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 20000);
        m_fake.fire(InputWatchToken::Watched::Devices); // queued, then the token goes
    }
    QTest::qWait(50);
    QCOMPARE(calls, 2);
    QCOMPARE(m_fake.watchCount(), 0);

    m_fake.watchesFail = true;
    InputWatchToken failing([] {});
    failing.registerProperty(InputWatchToken::Watched::Devices);
    QCOMPARE(failing.registrationCount(), 0);
}

QTEST_GUILESS_MAIN(TestAudioDevices)
#include "tst_audiodevices.moc"
