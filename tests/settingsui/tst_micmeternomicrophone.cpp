// The microphone test on a sound server that has no microphone (only the
// speaker's monitor, which a take never records).

#include "Prerequisite.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"

#include "platform/audio/PulseAudioDeviceService.h"
#include "settingsui/MicMeter.h"
#include "speech/AudioDevice.h"

#include <QTest>

using namespace vimsel;

class TestMicMeterNoMicrophone : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<test::TempDataFolder>();
        test::PulseFixture::Options options;
        options.withMicrophone = false;
        m_pulse = std::make_unique<test::PulseFixture>(options);
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + m_pulse->errorString()));
        m_devices = std::make_unique<platform::PulseAudioDeviceService>();
        AudioDevice::install(m_devices.get());
    }
    void cleanupTestCase() { AudioDevice::install(nullptr); }

    void saysNoMicrophoneFound()
    {
        MicMeter meter;
        meter.start();
        QTRY_VERIFY_WITH_TIMEOUT(meter.problem().has_value(), 10000);
        QCOMPARE(*meter.problem(), QStringLiteral("No microphone found."));
        QVERIFY(meter.warning());
        QCOMPARE(meter.detail(), QStringLiteral("No microphone found."));
        QVERIFY(!meter.running());
        // The next start clears the line until it fails again (which may
        // come before start() returns on a loaded machine).
        QList<bool> shown;
        connect(&meter, &MicMeter::changed, this, [&] { shown << meter.problem().has_value(); });
        meter.start();
        QTRY_VERIFY_WITH_TIMEOUT(meter.problem().has_value(), 10000);
        QCOMPARE(shown.first(), false);
        QCOMPARE(shown.last(), true);
    }
};

QTEST_GUILESS_MAIN(TestMicMeterNoMicrophone)
#include "tst_micmeternomicrophone.moc"
