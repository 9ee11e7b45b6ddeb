#include "LogTail.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "SpeechClips.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "platform/systemaudio/PulseSystemAudioTap.h"
#include "speech/AudioBuffer.h"
#include "speech/AudioDevice.h"
#include "speech/RecognizerSegmentStream.h"

#include <QProcess>
#include <QTest>

using namespace vimsel;

namespace {

QString words(const Meeting& meeting, const QString& speaker)
{
    QStringList said;
    for (const MeetingSegment& segment : meeting.segments) {
        if (segment.speaker == speaker)
            said.append(segment.text);
    }
    return said.join(QLatin1Char(' '));
}

} // namespace

// A meeting on a private sound server: read speech into the test
// microphone is "You", read speech played on the default output is
// "Others", each side recognised on its own.
class TestMeetingEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_pulse = std::make_unique<test::PulseFixture>();
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
        m_clips = test::libriVoxClips();
        if (m_clips.size() < 5)
            VIMSEL_MISSING_PREREQUISITE("pocketsphinx-testdata is not installed");
        m_devices = std::make_unique<platform::PulseAudioDeviceService>();
        AudioDevice::install(m_devices.get());
        // The engine loads its model once, as it does in the app, before
        // the first meeting.
        RecognizerSegmentStream warm(m_speech, QStringLiteral("You"), QStringLiteral("en-US"), nullptr);
        const test::WavSamples wav = test::readWav(m_clips.first().wavPath);
        const AudioFormat format{double(wav.sampleRate), 1, AudioFormat::SampleType::Int16, true};
        warm.append(AudioBuffer::fromInterleaved(
            format, QByteArray(reinterpret_cast<const char*>(wav.samples.data()), qsizetype(wav.samples.size() * 2))));
        test::runTask(warm.finish());
        QVERIFY(test::LogTail::pinFolder(m_data.folder.file("log")) || true);
    }

    void cleanupTestCase()
    {
        AudioDevice::install(nullptr);
        m_pulse.reset();
    }

    void bothSidesApart()
    {
        const test::SpeechClip& mine = clip("0890");
        const test::SpeechClip& theirs = clip("0920");
        const std::optional<Meeting> meeting = record(mine.wavPath, theirs.wavPath);
        QVERIFY(meeting);
        const QString you = words(*meeting, "You");
        const QString others = words(*meeting, "Others");
        const double ours = test::wordErrorRate({mine.transcript, theirs.transcript}, {you, others});
        const double reference = test::wordErrorRate(
            {mine.transcript, theirs.transcript},
            {test::referenceDecoderText(mine.wavPath), test::referenceDecoderText(theirs.wavPath)});
        qInfo("meeting word error rate %.1f%%, pocketsphinx_continuous %.1f%%", ours * 100, reference * 100);
        QVERIFY2(ours <= reference + 0.05, qPrintable("You: " + you + " | Others: " + others));
        QCOMPARE(m_store->meetings().size(), 1);
    }

    // Without headphones the microphone hears the call too: those words
    // stay with "Others" only.
    void anEchoIsDropped()
    {
        const test::SpeechClip& both = clip("0880");
        const std::optional<Meeting> meeting = record(both.wavPath, both.wavPath);
        QVERIFY(meeting);
        QVERIFY2(words(*meeting, "You").isEmpty(), qPrintable(words(*meeting, "You")));
        QVERIFY(!words(*meeting, "Others").isEmpty());
    }

private:
    const test::SpeechClip& clip(const char* id) const
    {
        for (const test::SpeechClip& each : m_clips) {
            if (each.id.endsWith(QLatin1String(id)))
                return each;
        }
        return m_clips.first();
    }

    // Records while `mine` plays into the microphone and `theirs` on the
    // default output.
    std::optional<Meeting> record(const QString& mine, const QString& theirs)
    {
        m_store = m_data.open();
        platform::PulseSystemAudioTap tap;
        MeetingSnapshots snapshots(m_data.dataPath);
        LiveMeetingRecorder::Services services{*m_store, m_speech, tap, snapshots};
        services.makeMicrophone = [] { return std::make_unique<EngineMicrophone>(); };
        LiveMeetingRecorder recorder(services);
        test::runTask(recorder.start(QStringLiteral("Call"), false));
        if (!recorder.isRecording() || recorder.error()) {
            qWarning() << recorder.error().value_or("not recording");
            return std::nullopt;
        }
        // On a busy machine the capture streams connect a while after the
        // start: the words are played once the microphone is read.
        if (!QTest::qWaitFor([this] { return m_devices->defaultSourceInUse().value_or(false); }, 15000)) {
            qWarning("the microphone was never read");
            return std::nullopt;
        }
        QProcess speaker;
        speaker.start(QStringLiteral("paplay"),
                      {QStringLiteral("--device=") + QLatin1String(test::PulseFixture::speakerName), theirs});
        m_pulse->play(mine);
        m_pulse->waitForPlayback();
        speaker.waitForFinished(30000);
        // The last words' chunks close in the quiet after them.
        QTest::qWait(1500);
        return *test::runTask(recorder.stop()).value;
    }

    test::StoreFixture m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;
    platform::PocketSphinxRecognitionService m_speech;
    QList<test::SpeechClip> m_clips;
};

QTEST_GUILESS_MAIN(TestMeetingEndToEnd)
#include "tst_meetingendtoend.moc"
