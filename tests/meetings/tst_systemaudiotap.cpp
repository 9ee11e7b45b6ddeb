#include "Prerequisite.h"
#include "PulseFixture.h"
#include "ScopedEnv.h"

#include "platform/systemaudio/PulseSystemAudioTap.h"

#include <QProcess>
#include <QTest>

#include <atomic>
#include <cmath>
#include <mutex>

using namespace vimsel;

namespace {

// What the tap handed over: the loudest sample and the thread it came on.
struct Heard {
    std::mutex lock;
    float loudest = 0;
    QString thread;
    platform::SystemAudioTap::Format format;
    int buffers = 0;

    platform::SystemAudioTap::Handler handler()
    {
        return [this](const QByteArray& samples, const platform::SystemAudioTap::Format& played) {
            std::lock_guard guard(lock);
            const auto* values = reinterpret_cast<const float*>(samples.constData());
            for (qsizetype i = 0; i < samples.size() / 4; ++i)
                loudest = std::max(loudest, std::abs(values[i]));
            format = played;
            ++buffers;
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            thread = QString::fromLatin1(name);
        };
    }
    float level()
    {
        std::lock_guard guard(lock);
        return loudest;
    }
    void reset()
    {
        std::lock_guard guard(lock);
        loudest = 0;
    }
};

} // namespace

class TestSystemAudioTap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_pulse = std::make_unique<test::PulseFixture>();
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
        m_speech = m_pulse->speech(QStringLiteral("Can you all hear me on the call?"), QStringLiteral("call.wav"));
        if (m_speech.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("espeak-ng did not speak");
    }

    void cleanupTestCase() { m_pulse.reset(); }

    // What plays on the default output is heard, on the tap's own thread;
    // when the default output changes, the tap follows it.
    void hearsTheDefaultOutput()
    {
        platform::PulseSystemAudioTap tap;
        Heard heard;
        QCOMPARE(tap.start(heard.handler()), std::nullopt);
        QVERIFY(play(QString::fromLatin1(test::PulseFixture::speakerName)));
        QTRY_VERIFY_WITH_TIMEOUT(heard.level() > 0.05f, 20000);
        // Linux keeps 15 bytes of a thread's name.
        QCOMPARE(heard.thread, QStringLiteral("vimsel.system-audio").left(15));
        QVERIFY(heard.format.sampleRate > 0 && heard.format.channels >= 1 && heard.format.channels <= 2);

        const int second = m_pulse->loadModule("module-null-sink", "sink_name=vimsel_test_second");
        QVERIFY(second >= 0);
        QVERIFY(m_pulse->pactl({"set-default-sink", "vimsel_test_second"}));
        QTest::qWait(300);
        heard.reset();
        QVERIFY(play(QStringLiteral("vimsel_test_second")));
        QTRY_VERIFY_WITH_TIMEOUT(heard.level() > 0.05f, 20000);
        tap.stop();
        tap.stop();
        QVERIFY(m_pulse->pactl({"set-default-sink", QString::fromLatin1(test::PulseFixture::speakerName)}));
        m_pulse->unloadModule(second);
    }

    void withoutAServer()
    {
        const test::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/vimsel-no-server");
        platform::PulseSystemAudioTap tap;
        Heard heard;
        const auto failure = tap.start(heard.handler());
        QVERIFY(failure);
        QCOMPARE(failure->step, QStringLiteral("create tap"));
        QVERIFY(failure->status != 0);
        tap.stop();
    }

private:
    bool play(const QString& sink)
    {
        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, m_speech});
        return player.waitForFinished(30000) && player.exitCode() == 0;
    }

    std::unique_ptr<test::PulseFixture> m_pulse;
    QString m_speech;
};

QTEST_GUILESS_MAIN(TestSystemAudioTap)
#include "tst_systemaudiotap.moc"
