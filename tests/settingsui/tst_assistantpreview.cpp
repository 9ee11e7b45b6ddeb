// Voice samples through the private sound server: the chosen voice's
// sample streamed from a TLS peer and heard on the speaker, only the newest
// of quick presses, and addresses that must not play.

#include "CloudFixture.h"
#include "FakeFileTrash.h"
#include "HttpsPeer.h"
#include "Mp3Fixtures.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "SoundRecorder.h"

#include "platform/audio/QtAudioOut.h"
#include "settingsui/AssistantPreview.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// A preview player between two peers: the account peer in f hands out the list of voices, and the
// TLS peer in samples holds the audio that the list points to. previewChosenVoice goes through the
// list, while playSample takes a voice directly. Tests judge the result by the sampleStarted spy
// and by which files were fetched. The player is declared after the store, client and output it
// points to, and the spy after the player, so each outlives its user.
struct Preview {
    CloudFixture f;
    FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};
    HttpsPeer samples;
    platform::QtAudioOut out{24'000, 1};
    AssistantPreview preview{
        AssistantPreview::Inputs{&store, f.cloud.get(), &out, HttpsPeer::clientConfiguration()}};
    QSignalSpy started{&preview, &AssistantPreview::sampleStarted};

    QString url(const QString& name) const { return samples.baseUrl() + QStringLiteral("/") + name; }
    // One entry of the list as the account service sends it, with the sample's full address on the
    // TLS peer.
    QJsonObject voice(const QString& id, const QString& sample) const
    {
        return {{"id", id}, {"name", id.toUpper()}, {"preview_url", url(sample)}};
    }
    // Sets the answer to the list request. A delay keeps a preview waiting for the list, which
    // gives a test time to press again or pick something else.
    void voices(const QJsonArray& list, const QString& defaultID, int delayMs = 0)
    {
        f.peer.on("GET", QStringLiteral("/v1/voices"),
                  Reply::json(200, QJsonObject{{"voices", list}, {"default_id", defaultID}}).withDelay(delayMs));
    }
    void serve(const QString& name, const QByteArray& mp3)
    {
        samples.on("GET", QStringLiteral("/") + name, Reply::raw(200, mp3, "audio/mpeg"));
    }
    void choose(const QString& id)
    {
        Settings settings = store.settings();
        settings.elevenVoiceID = id;
        store.setSettings(settings);
    }
    // Zero is stronger than silence: the sample was not even asked for.
    qsizetype fetched(const QString& name) const
    {
        return samples.requestsTo("GET", QStringLiteral("/") + name).size();
    }
};

// Gives the highest distance from zero, or 0 for an empty recording. Widening to int first matters
// for -32768, whose positive value doesn't fit in 16 bits.
int loudest(const std::vector<std::int16_t>& take)
{
    int peak = 0;
    for (const std::int16_t s : take)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

// The sound server and the spoken sample are made once and shared, since the tests only use them.
// Each test builds its own Preview.
class TestAssistantPreview : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> m_pulse;
    Mp3Fixtures m_mp3;
    QByteArray m_sample;

private Q_SLOTS:
    // Checks what the machine must offer before making the sample, so a missing server or tool is
    // reported by name instead of as a string of failed tests.
    void initTestCase()
    {
        PulseFixture::Options options;
        options.withMicrophone = false;
        m_pulse = std::make_unique<PulseFixture>(options);
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(("no sound server: " + m_pulse->errorString()).toUtf8());
        if (const QString tool = Mp3Fixtures::missingTool(); !tool.isEmpty())
            VIMSEL_MISSING_PREREQUISITE((tool + QStringLiteral(" is missing")).toUtf8());
        m_sample = Mp3Fixtures::readAll(m_mp3.speechMp3(QStringLiteral("Hello, this is my voice."), "hello", false));
        QVERIFY(!m_sample.isEmpty());
    }

    // No voice chosen: the list's default plays, heard on the speaker,
    // fetched with no credentials of any kind.
    void previewPlaysTheDefaultVoice()
    {
        Preview p;
        p.f.storeToken();
        // The default stands second in the list, so simply playing the first entry would not pass.
        p.voices({p.voice("other", "other.mp3"), p.voice("default", "default.mp3")}, "default");
        p.serve("default.mp3", m_sample);
        // Recording starts before the preview is asked for, so the start of the sample can't be
        // missed.
        SoundRecorder recorder(QString::fromLatin1(PulseFixture::speakerName), 24'000);
        QVERIFY(recorder.started());
        p.preview.previewChosenVoice();
        QVERIFY(p.started.wait(15'000));
        QCOMPARE(p.started.first().first().toUrl(), QUrl(p.url("default.mp3")));
        // The signal only says that the sample has started. This leaves time for the sound to
        // reach the speaker and the recorder.
        QTest::qWait(1'500);
        QVERIFY2(loudest(recorder.stop()) > 1'000, "the sample was not heard");
        QCOMPARE(p.fetched("other.mp3"), 0);
        const AccountPeer::Request request = p.samples.requestsTo("GET", "/default.mp3").first();
        // A token is stored, so there was something to send. It belongs to the account service and
        // must not go along to the host of the samples.
        QVERIFY(!request.header("Authorization"));
        QVERIFY(!request.header("Cookie"));
        p.preview.stop();
        QVERIFY(!p.preview.isPlaying());
    }

    // Two presses before the list is in: only the second press's voice.
    void twoQuickPresses()
    {
        Preview p;
        p.f.storeToken();
        // The list takes 400 ms, so both presses come before it. The first voice is also the
        // default, so falling back to the default would fail as well.
        p.voices({p.voice("first", "first.mp3"), p.voice("second", "second.mp3")}, "first", 400);
        p.serve("first.mp3", m_sample);
        p.serve("second.mp3", m_sample);
        p.choose("first");
        p.preview.previewChosenVoice();
        p.choose("second");
        p.preview.previewChosenVoice();
        QVERIFY(p.started.wait(15'000));
        QCOMPARE(p.started.first().first().toUrl(), QUrl(p.url("second.mp3")));
        // Time for the first press to start something late. There must still be one start and no
        // request for its file.
        QTest::qWait(600);
        QCOMPARE(p.fetched("first.mp3"), 0);
        QCOMPARE(p.started.size(), 1);
    }

    // A voice picked while a preview waits for the list: only the pick.
    void pickWhileLoading()
    {
        Preview p;
        p.f.storeToken();
        // The list comes 400 ms after the preview asks for it, while the picked voice needs no
        // list and can start at once. The wait of 800 ms below lets the list arrive and be
        // ignored.
        p.voices({p.voice("chosen", "chosen.mp3")}, "chosen", 400);
        p.serve("chosen.mp3", m_sample);
        p.serve("picked.mp3", m_sample);
        p.preview.previewChosenVoice();
        CloudVoice picked{QStringLiteral("picked"), QStringLiteral("Picked"), {}, QUrl(p.url("picked.mp3"))};
        p.preview.playSample(picked);
        QVERIFY(p.started.wait(15'000));
        QTest::qWait(800);
        QCOMPARE(p.started.size(), 1);
        QCOMPARE(p.started.first().first().toUrl(), QUrl(p.url("picked.mp3")));
        QCOMPARE(p.fetched("chosen.mp3"), 0);
    }

    // A redirect is followed as long as it stays on https. No sign-in is needed, because
    // playSample gets its address from the caller.
    void aRedirectToHttpsPlays()
    {
        Preview p;
        p.serve("moved.mp3", m_sample);
        p.samples.on("GET", QStringLiteral("/old.mp3"),
                     Reply::raw(302, "").withHeader("Location", p.url("moved.mp3").toUtf8()));
        p.preview.playSample(CloudVoice{"a", "A", {}, QUrl(p.url("old.mp3"))});
        QVERIFY(p.started.wait(15'000));
        QCOMPARE(p.fetched("moved.mp3"), 1);
    }

    // Five ways for a preview to come to nothing, all with the same outcome: no start, no request
    // over plain http and no change to the settings.
    void playsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("signed out") << "signedOut";
        QTest::newRow("unknown chosen id") << "unknown";
        QTest::newRow("http address") << "http";
        QTest::newRow("redirect to http") << "redirect";
        QTest::newRow("not found") << "missing";
    }
    void playsNothing()
    {
        QFETCH(QString, kind);
        Preview p;
        if (kind != QLatin1String("signedOut"))
            p.f.storeToken();
        p.voices({p.voice("a", "a.mp3")}, "a");
        // A peer without TLS that holds a perfectly good sample. If the player went there it would
        // succeed, so the lack of requests shows that it refused the address itself.
        AccountPeer plain;
        plain.on("GET", QStringLiteral("/a.mp3"), Reply::raw(200, m_sample, "audio/mpeg"));
        if (kind == QLatin1String("redirect")) {
            p.samples.on("GET", QStringLiteral("/a.mp3"),
                         Reply::raw(302, "").withHeader("Location", (plain.baseUrl() + "/a.mp3").toUtf8()));
        } else if (kind != QLatin1String("missing")) {
            p.serve("a.mp3", m_sample);
        } else {
            p.samples.on("GET", QStringLiteral("/a.mp3"), Reply::raw(404, "none"));
        }
        // An id that isn't in the list. The default voice must not be played in its place, as it
        // would mislead the user about the choice.
        if (kind == QLatin1String("unknown"))
            p.choose("zzz");
        // Taken after choose, so only changes made by the preview itself would show. A failed
        // preview must not clear or replace the chosen id.
        const Settings before = p.store.settings();
        if (kind == QLatin1String("http")) {
            p.preview.playSample(CloudVoice{"a", "A", {}, QUrl(plain.baseUrl() + "/a.mp3")});
        } else {
            p.preview.previewChosenVoice();
        }
        // Nothing is signalled when a sample doesn't play, so the test can only wait for as long
        // as a wrong start might take.
        QTest::qWait(1'500);
        QCOMPARE(p.started.size(), 0);
        QCOMPARE(plain.requests().size(), 0);
        QCOMPARE(p.store.settings(), before);
    }
};

// The standard main is enough here, since nothing has to happen before the application object is
// made.
QTEST_GUILESS_MAIN(TestAssistantPreview)
#include "tst_assistantpreview.moc"
