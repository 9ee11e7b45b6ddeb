// The Talk hold on a private sound server: the microphone is open exactly
// while a hold listens, and muting the speaker turns answers into captions.

#include "FakeSpeechSynthesizer.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"

#include "platform/audio/PulseAudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/MicrophoneCapture.h"
#include "store/Preferences.h"
#include "talk/TalkAssistant.h"

#include <QTest>

using namespace vimsel;
using Kind = AssistantController::State::Kind;

class HoldMicrophoneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MicrophoneCapture> m_microphone;
    std::unique_ptr<test::FakeSpeechSynthesizer> m_voice;
    // Holds plain pointers to the preferences, microphone and voice above. Being declared after
    // them, it is also destroyed before them.
    std::unique_ptr<TalkAssistant> m_assistant;
    QStringList m_captions;

    int m_fixtureInputs = 0; // the fixture's own recording streams

    // Recording streams other than the fixture's.
    int openInputs() const
    {
        QString listing;
        // A failed listing gives -1, which cannot be taken for "no streams open" by the
        // comparisons with 0.
        if (!m_pulse->pactl({QStringLiteral("list"), QStringLiteral("source-outputs")}, &listing))
            return -1;
        return int(listing.count(QStringLiteral("Source Output #"))) - m_fixtureInputs;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<test::TempDataFolder>();
        m_pulse = std::make_unique<test::PulseFixture>();
        // Has to come before the device service is created, since without a server there is
        // nothing for it to talk to.
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(("no sound server: " + m_pulse->errorString()).toUtf8());
        m_devices = std::make_unique<platform::PulseAudioDeviceService>();
        AudioDevice::install(m_devices.get());
        // The offset is still 0 at this point, so this call returns the plain count. Later calls
        // subtract it: with one fixture stream and one hold, 2 - 1 = 1.
        m_fixtureInputs = openInputs();
        QVERIFY(m_fixtureInputs >= 0);
    }

    // The installed pointer does not own the service, so it is taken back before the members are
    // destroyed.
    void cleanupTestCase() { AudioDevice::install(nullptr); }

    void init()
    {
        m_preferences = std::make_unique<Preferences>(m_folder->file(QStringLiteral("preferences.conf")));
        m_microphone = std::make_unique<MicrophoneCapture>();
        m_voice = std::make_unique<test::FakeSpeechSynthesizer>();
        m_captions.clear();
        TalkAssistant::Services services;
        services.settings = [] { return Settings(); };
        services.preferences = m_preferences.get();
        services.ears.recognizer = m_microphone.get();
        services.output.systemVoice = m_voice.get();
        // The real check against the sound server is used here, not a stub, so that muting the
        // fixture's speaker has an effect.
        services.output.outputIsSilent = [] { return outputIsSilent(); };
        services.output.shouldStayQuiet = [] { return false; };
        m_assistant = std::make_unique<TalkAssistant>(services);
        // Without the caption bar or the cursor a caption is the message.
        connect(m_assistant.get(), &AssistantController::stateChanged, this, [this] {
            if (m_assistant->state().kind == Kind::message)
                m_captions << m_assistant->state().text;
        });
    }

    void cleanup()
    {
        // The assistant goes before the microphone it points to. The wait then lets the server
        // drop the stream, because the next test expects 0 at once, without polling.
        m_assistant.reset();
        m_microphone.reset();
        QTRY_COMPARE_WITH_TIMEOUT(openInputs(), 0, 20000);
    }

    void microphoneOpenOnlyWhileListening_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop everything") << "stopEverything";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("key up") << "keyUp";
    }

    void microphoneOpenOnlyWhileListening()
    {
        QFETCH(QString, end);
        QCOMPARE(openInputs(), 0);
        m_assistant->startListening(TalkAssistant::Purpose::talk);
        // The stream opens some time after the call returns, so the count is polled. The same
        // holds for closing it below.
        QTRY_COMPARE_WITH_TIMEOUT(openInputs(), 1, 10'000);
        QCOMPARE(m_assistant->state().kind, Kind::listening);
        if (end == QLatin1String("stopEverything"))
            m_assistant->stopEverything();
        else if (end == QLatin1String("cancel"))
            m_assistant->cancelListening();
        else
            m_assistant->stopListening();
        QTRY_COMPARE_WITH_TIMEOUT(openInputs(), 0, 10'000);
        // Key up ends the take normally, so a result is still worked out and ends in a message.
        // The other two endings throw the take away and must already be idle.
        if (end == QLatin1String("keyUp")) // a record-only take hears no words
            QTRY_COMPARE_WITH_TIMEOUT(m_assistant->state().text, QStringLiteral("I didn't catch that"), 20000);
        else
            QCOMPARE(m_assistant->state().kind, Kind::idle);
    }

    void stopEverythingRightAfterKeyDown()
    {
        m_assistant->startListening(TalkAssistant::Purpose::talk);
        m_assistant->stopEverything(); // before the microphone has opened
        // A fixed wait is needed: polling for 0 would succeed immediately, before a late opening
        // had the chance to show itself.
        QTest::qWait(500);
        QCOMPARE(openInputs(), 0);
        QCOMPARE(m_assistant->state().kind, Kind::idle);
    }

    void mutedSpeakerShowsAnswers()
    {
        QVERIFY(m_pulse->pactl({QStringLiteral("set-sink-mute"), QString::fromLatin1(test::PulseFixture::speakerName),
                                QStringLiteral("1")}));
        // The mute reaches the device service through the server with a delay, and a line spoken
        // before that would go to the voice.
        QTRY_VERIFY_WITH_TIMEOUT(outputIsSilent(), 20000);
        m_assistant->speakLine(QStringLiteral("It is sunny."), {});
        // The notice about muting comes once, ahead of the first answer. The extra parentheses
        // keep the commas of the list from splitting the macro's arguments.
        QTRY_COMPARE_WITH_TIMEOUT(m_captions, (QStringList{QStringLiteral("This computer is muted, so I'll show my answers here."),
                                              QStringLiteral("It is sunny.")}), 20000);
        QVERIFY(m_voice->spoken.isEmpty());

        QVERIFY(m_pulse->pactl({QStringLiteral("set-sink-mute"), QString::fromLatin1(test::PulseFixture::speakerName),
                                QStringLiteral("0")}));
        QTRY_VERIFY_WITH_TIMEOUT(!outputIsSilent(), 20000);
        m_assistant->speakLine(QStringLiteral("Still sunny."), {});
        // The voice had nothing before, so the single entry is the line spoken after unmuting.
        QCOMPARE(m_voice->spoken.size(), 1);
    }
};

QTEST_GUILESS_MAIN(HoldMicrophoneTest)
#include "tst_holdmicrophone.moc"
