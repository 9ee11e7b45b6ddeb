// The Setup page's microphone test on a private sound server: speech
// lights the meter, a stopped meter stays dark and leaves no capture open.

#include "Prerequisite.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"

#include "platform/audio/PulseAudioDeviceService.h"
#include "settingsui/MicMeter.h"
#include "speech/AudioDevice.h"

#include <QTest>

using namespace vimsel;

class TestMicMeter : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;


    // Capture streams that clients opened on the server (the test
    // microphone's own remapping stream is not one).
    int sourceOutputs() const
    {
        QString listed;
        if (!m_pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &listed))
            return -1;
        int clients = 0;
        for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            clients += line.contains(QLatin1String("module-remap-source")) ? 0 : 1;
        return clients;
    }

private Q_SLOTS:
    // One server for the process: Qt's sound backend keeps the first it reached.
    void initTestCase()
    {
        m_folder = std::make_unique<test::TempDataFolder>();
        m_pulse = std::make_unique<test::PulseFixture>();
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + m_pulse->errorString()));
        m_devices = std::make_unique<platform::PulseAudioDeviceService>();
        AudioDevice::install(m_devices.get());
    }
    void cleanupTestCase() { AudioDevice::install(nullptr); }

    // The peak formula: -55 dBFS and below is dark, -5 and above is full.
    void levels_data()
    {
        QTest::addColumn<float>("peak");
        QTest::addColumn<double>("level");
        QTest::newRow("silence") << 0.0f << 0.0;
        QTest::newRow("floor") << 0.0001f << 0.0;
        QTest::newRow("-30 dBFS") << float(std::pow(10.0, -30.0 / 20)) << 0.5;
        QTest::newRow("over full scale") << 1.1f << 1.0;
    }
    void levels()
    {
        QFETCH(float, peak);
        QFETCH(double, level);
        QVERIFY(qAbs(MicMeter::instantLevel(peak) - level) < 1e-6);
    }

    void speechLightsTheMeterUntilStopped()
    {
        const QString speech = m_pulse->speech(QStringLiteral("Testing the microphone, one two three."),
                                               QStringLiteral("speech.wav"));
        QVERIFY(!speech.isEmpty());
        MicMeter meter;
        QCOMPARE(meter.buttonText(), QStringLiteral("Test microphone"));
        meter.start();
        QTRY_VERIFY_WITH_TIMEOUT(meter.running(), 10000);
        QCOMPARE(meter.detail(), QStringLiteral("Test Microphone · say something"));
        QCOMPARE(meter.buttonText(), QStringLiteral("Stop test"));
        QCOMPARE(meter.level(), 0.0);
        QVERIFY(m_pulse->play(speech));
        QTRY_VERIFY_WITH_TIMEOUT(meter.litSegments() >= 8, 15000);
        meter.toggle();
        QVERIFY(!meter.running());
        QCOMPARE(meter.level(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(sourceOutputs(), 0, 20000);
        // Buffers still queued from the stopped capture never light it again.
        QTest::qWait(300);
        QCOMPARE(meter.level(), 0.0);
        QVERIFY(m_pulse->waitForPlayback());
        QCOMPARE(meter.detail(), QStringLiteral("Check Vimsel hears you before a call or a dictation."));
    }

    // Of two quick starts only the second runs; leaving the page while a
    // start is pending leaves nothing open.
    void onlyTheNewestStartRuns()
    {
        {
            MicMeter meter;
            meter.start();
            const int first = meter.generation();
            meter.start();
            QVERIFY(meter.generation() > first);
            QTRY_VERIFY_WITH_TIMEOUT(meter.running(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(sourceOutputs(), 1, 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(sourceOutputs(), 0, 20000);
        {
            MicMeter meter;
            meter.start();
        }
        QTest::qWait(500);
        QTRY_COMPARE_WITH_TIMEOUT(sourceOutputs(), 0, 20000);
    }
};

QTEST_GUILESS_MAIN(TestMicMeter)
#include "tst_micmeter.moc"
