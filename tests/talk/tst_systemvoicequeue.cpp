/*
 * Plays lines through a SpeechQueue on the eSpeak voice and counts the callbacks that come back.
 * The sound server is started once for the whole run, while voice and queue are built anew for
 * each test. A Heard object supplies the callbacks of a line and collects its starts, finishes and
 * reveal positions, which the tests then poll while the event loop runs.
 */
#include "Prerequisite.h"
#include "PulseFixture.h"

#include "platform/speechsynth/EspeakEngine.h"
#include "platform/speechsynth/EspeakSynthesizer.h"
#include "talk/SpeechQueue.h"

#include <QTest>

using namespace vimsel;

// Lines through the speech queue on the real system voice, played into a
// private sound server.
class SystemVoiceQueueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<platform::EspeakSynthesizer> m_voice;
    // Declared after m_voice so that it is destroyed first: the queue is built on a reference to
    // that voice.
    std::unique_ptr<SpeechQueue> m_queue;

    struct Heard {
        int starts = 0;
        int finishes = 0;
        QList<int> reveals;
        SpeechQueue::Line line(const QString& text)
        {
            // The callbacks capture this, so the Heard object must stay at its address for as long
            // as the queue can still call them.
            return {text, QUuid::createUuid(), [this] { ++starts; }, [this](const QUuid&, int n) { reveals << n; },
                    [this] { ++finishes; }};
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        test::PulseFixture::Options options;
        options.withMicrophone = false;
        m_pulse = std::make_unique<test::PulseFixture>(options);
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(("no sound server: " + m_pulse->errorString()).toUtf8());
        if (!platform::EspeakEngine::shared().isAvailable())
            VIMSEL_MISSING_PREREQUISITE("eSpeak NG is missing");
    }

    void init()
    {
        m_voice = std::make_unique<platform::EspeakSynthesizer>();
        m_queue = std::make_unique<SpeechQueue>(
            *m_voice, [](const QString& text) { return platform::SpeechSynthesizer::Utterance{text, {}, 1.0}; });
    }

    void cleanup()
    {
        // The queue goes before the voice it refers to.
        m_queue.reset();
        m_voice.reset();
    }

    void aLineStartsRevealsAndFinishesOnce()
    {
        Heard heard;
        const QString text = QStringLiteral("The report is ready and saved in your documents folder.");
        m_queue->speak(heard.line(text));
        QTRY_COMPARE_WITH_TIMEOUT(heard.starts, 1, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(heard.finishes, 1, 20'000);
        // Leaves time for a second start or finish to arrive, which the counts below would then
        // show.
        QTest::qWait(200);
        QCOMPARE(heard.starts, 1);
        QCOMPARE(heard.finishes, 1);
        // Also guards last() below, which needs a list that is not empty.
        QVERIFY2(heard.reveals.size() >= 3, "the reveals did not follow the voice");
        QVERIFY(std::is_sorted(heard.reveals.begin(), heard.reveals.end()));
        // The last reveal must reach the full length of the text, so no tail stays hidden.
        QCOMPARE(heard.reveals.last(), int(text.size()));
        QVERIFY(!m_queue->isSpeaking());
    }

    // Talking over the assistant stops the line at once, with its finish.
    void bargeInStopsIt()
    {
        Heard heard;
        m_queue->speak(heard.line(QStringLiteral("This is a long answer about the weather in three cities, one at a "
                                                 "time, with the temperatures, the wind and the rain for each day.")));
        // Two reveals show that the voice is well under way, so the stop hits a line in progress.
        QTRY_VERIFY_WITH_TIMEOUT(heard.reveals.size() >= 2, 10'000);
        m_queue->stopAll();
        // Checked without running the event loop in between, so stopAll() itself must deliver the
        // finish. The voice may take up to three seconds more to fall silent.
        QCOMPARE(heard.finishes, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_voice->isSpeaking(), 3'000);
        // Counted once the voice is silent; half a second later no late reveal may have been
        // added.
        const qsizetype revealed = heard.reveals.size();
        QTest::qWait(500);
        QCOMPARE(heard.finishes, 1);
        QCOMPARE(heard.reveals.size(), revealed);
    }
};

QTEST_GUILESS_MAIN(SystemVoiceQueueTest)
#include "tst_systemvoicequeue.moc"
