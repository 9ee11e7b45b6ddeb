/*
 * Records through MicrophoneCapture from a PulseAudio test microphone and checks the WAV data that
 * finish() returns, then the ways a take can end early. The fixture plays synthesized speech, and
 * Python reads the result back, so the file is judged by a reader of its own. The last test goes
 * below the capture to MicrophoneEngine::open and follows a late open through the diagnostic log.
 * initTestCase has to put the folder in place before anything logs, and the device service has to
 * be installed before a capture starts.
 */
#include "LogTail.h"
#include "AwaitTask.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/MicrophoneCapture.h"
#include "speech/TranscriberError.h"
#include "store/DiagnosticLog.h"
#include "Prerequisite.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <cmath>

using namespace vimsel;

namespace {

// Awaits the task and reduces its outcome to text: empty for success, "cancelled" for a
// cancellation, else the error's description. CancellationError is caught first because it is a
// std::exception too and would otherwise end up in the second handler.
QString failureOf(QCoro::Task<void>&& task)
{
    try {
        test::awaitTask(std::move(task));
    } catch (const CancellationError&) {
        return QStringLiteral("cancelled");
    } catch (const std::exception& error) {
        return errorDescription(error);
    }
    return {};
}

// All zero when the file could not be read, which no check on a real take accepts. The width is in
// bytes per sample and rms is a fraction of full scale.
struct WavInfo {
    int channels = 0;
    int width = 0;
    int rate = 0;
    int frames = 0;
    double rms = 0;
};

// Lets Python's wave module parse the file and print five numbers. The rms is computed on 16-bit
// samples, so it means something only when width is 2; an empty file gives 0 instead of a division
// by zero.
WavInfo readWav(const QString& path)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, wave, array, math\n"
                             "w = wave.open(sys.argv[1])\n"
                             "a = array.array('h', w.readframes(w.getnframes()))\n"
                             "r = math.sqrt(sum(x * x for x in a) / len(a)) / 32768 if a else 0\n"
                             "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), r)",
                             path});
    python.waitForFinished(60000);
    const QStringList parts = QString::fromUtf8(python.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    // If Python is missing or rejects the file, standard output holds no five fields and the
    // caller gets the zeros.
    if (parts.size() != 5)
        return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toDouble()};
}

} // namespace

class TestMicrophoneCapture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recordsSpeechAsWav_data();
    void recordsSpeechAsWav();
    void finishWithoutTakeIsNotRunning();
    void cancelWhileOpeningEndsTheStart();
    void secondStartSupersedesTheFirst();
    void lateOpenIsReleasedAndLogged();

private:

    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;
    QString m_speech;
    // Made once the test folder is in place, which the shared log then keeps.
    std::optional<test::LogTail> m_log;
};

void TestMicrophoneCapture::initTestCase()
{
    m_folder = std::make_unique<test::TempDataFolder>();
    // Opens the shared log while the test folder is in place, before the LogTail below is made.
    diagnosticLog("test: begin");
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no sound server: " + m_pulse->errorString()));
    m_devices = std::make_unique<platform::PulseAudioDeviceService>();
    AudioDevice::install(m_devices.get());
    m_speech = m_pulse->speech("Hello there. This sentence is heard through the test microphone.", "speech.wav");
    QVERIFY(!m_speech.isEmpty());
    m_log.emplace();
}

void TestMicrophoneCapture::cleanupTestCase()
{
    AudioDevice::install(nullptr);
}

void TestMicrophoneCapture::recordsSpeechAsWav_data()
{
    QTest::addColumn<QString>("deviceUID");
    QTest::newRow("system default") << QString();
    QTest::newRow("chosen by UID") << QString(test::PulseFixture::microphoneName);
    // A take goes on with the default microphone here, whereas ConversationListener reports a
    // failure for a device it can't find.
    QTest::newRow("unknown UID falls back to the default") << QStringLiteral("no_such_source");
}

void TestMicrophoneCapture::recordsSpeechAsWav()
{
    QFETCH(QString, deviceUID);
    MicrophoneCapture capture;
    // Atomic, so that the level callback may run on another thread than the checks below.
    std::atomic<float> loudest{0};
    std::atomic<int> levels{0};
    capture.setOnLevel([&](float level) {
        ++levels;
        // Keeps the maximum without a lock. A failed exchange reloads seen: with 0.2 stored and a
        // level of 0.5, another writer's 0.6 would end the loop and stay.
        for (float seen = loudest; level > seen && !loudest.compare_exchange_weak(seen, level);) {
        }
    });
    test::awaitTask(capture.start("en-US", {}, deviceUID, CaptureOptions{false, true, 1.0f}));
    QVERIFY(capture.isRunning());
    QVERIFY(m_pulse->play(m_speech));
    QVERIFY(m_pulse->waitForPlayback());
    // Gives the end of the speech time to come through the microphone after playback has finished.
    QTest::qWait(300);
    const SpeechCapture::Result result = test::awaitTask(capture.finish());
    QVERIFY(!capture.isRunning());
    // This capture only records; the take is in the audio and the text stays empty.
    QCOMPARE(result.text, QString());
    QVERIFY(result.audio.has_value());
    QVERIFY(levels.load() > 50);
    QVERIFY2(loudest.load() > 0.5f, qPrintable(QString::number(loudest.load())));

    const QByteArray& wav = *result.audio;
    // Bytes 40 to 43 of the 44-byte WAV header hold the size of the sample data, little-endian.
    // Four seconds of 16-bit mono at 16 kHz are 128000 bytes in a file of 128044.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
    QTemporaryDir dir;
    QFile file(dir.filePath("take.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav);
    file.close();
    const WavInfo info = readWav(file.fileName());
    QCOMPARE(info.channels, 1);
    QCOMPARE(info.width, 2);
    QCOMPARE(info.rate, 16000);
    // Every buffer that reached the tap is in the file (48 kHz in 1024-frame
    // buffers, the last one possibly shorter), and so is all of the speech.
    const double tapped = levels.load() * 1024 / 3.0;
    // Going from 48 to 16 kHz leaves a third of the frames, about 341 per buffer. With 300 levels
    // tapped is 102400, and the file may hold from 102009 to 102450 frames: one short buffer plus
    // 50 frames of slack.
    QVERIFY2(info.frames <= tapped + 50 && info.frames > tapped - 1024 / 3.0 - 50,
             qPrintable(QString("%1 frames recorded of %2 tapped").arg(info.frames).arg(tapped)));
    const double recorded = info.frames / 16000.0;
    // The lower bound catches lost speech, the upper one a file longer than the take itself.
    QVERIFY2(recorded > 3.6 && recorded <= result.seconds + 0.1,
             qPrintable(QString("%1 s recorded, take %2 s").arg(recorded).arg(result.seconds)));
    QVERIFY2(info.rms > 0.01, qPrintable(QString::number(info.rms)));
}

void TestMicrophoneCapture::finishWithoutTakeIsNotRunning()
{
    MicrophoneCapture capture;
    // Needed beside failureOf because finish() returns a task with a result, and failureOf takes a
    // Task<void>.
    auto finishFailure = [&capture]() -> QString {
        try {
            test::awaitTask(capture.finish());
        } catch (const std::exception& error) {
            return errorDescription(error);
        }
        return {};
    };
    QCOMPARE(finishFailure(), QStringLiteral("Recording was not running."));
    test::awaitTask(capture.start("en-US", {}, {}, {}));
    const auto result = test::awaitTask(capture.finish());
    QVERIFY(result.seconds > 0);
    // Even a take that is finished at once has a complete 44-byte header.
    QVERIFY(result.audio && result.audio->size() >= 44);
    // finish() uses up the take, so a second call fails just as it did before the start.
    QCOMPARE(finishFailure(), QStringLiteral("Recording was not running."));
}

void TestMicrophoneCapture::cancelWhileOpeningEndsTheStart()
{
    MicrophoneCapture capture;
    auto start = capture.start("en-US", {}, {}, {});
    // The start has not been awaited yet, so its task must end with a cancellation instead of a
    // running capture.
    capture.cancel();
    QCOMPARE(failureOf(std::move(start)), QStringLiteral("cancelled"));
    QVERIFY(!capture.isRunning());
}

void TestMicrophoneCapture::secondStartSupersedesTheFirst()
{
    MicrophoneCapture capture;
    auto first = capture.start("en-US", {}, {}, {});
    auto second = capture.start("en-US", {}, {}, {});
    // The newer start wins: the older task reports a cancellation, and the capture runs on for the
    // second.
    QCOMPARE(failureOf(std::move(first)), QStringLiteral("cancelled"));
    QCOMPARE(failureOf(std::move(second)), QString());
    QVERIFY(capture.isRunning());
    capture.cancel();
    QVERIFY(!capture.isRunning());
}

void TestMicrophoneCapture::lateOpenIsReleasedAndLogged()
{
    // Drops the lines earlier tests left, so the comparison below sees only this open.
    m_log->takeNew();
    auto open = MicrophoneEngine::open(
        [](MicrophoneInput& input) {
            // Three times the limit of 0.5 s, so the open succeeds only after its caller has given
            // up.
            QThread::msleep(1500);
            MicrophoneEngine::selectInputDevice(input, {});
        },
        0.5);
    QString failure;
    try {
        test::awaitTask(std::move(open));
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    QCOMPARE(failure, MicrophoneEngine::Timeout().description());
    QCOMPARE(m_log->takeNew(), QStringList{"microphone: open gave up after 0.5 s"});
    QStringList late;
    // takeNew() hands out each line once and the macro evaluates its condition repeatedly, so the
    // lines are added up; a plain assignment could lose the one waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!(late += m_log->takeNew()).isEmpty(), 10000);
    QCOMPARE(late.size(), 1);
    // The time counts from the beginning of the open, 1.5 s of sleep plus the opening, and not
    // from the give-up at 0.5 s.
    QVERIFY2(QRegularExpression("^microphone: opened 1\\.[5-9] s after the take gave up$").match(late[0]).hasMatch(),
             qPrintable(late[0]));
}

QTEST_GUILESS_MAIN(TestMicrophoneCapture)
#include "tst_microphonecapture.moc"
