#include "jobs/Job.h"
#include "jobs/question/JobQuestionCard.h"
#include "jobs/question/SpokenNotices.h"

#include "FakeClock.h"
#include "FakeSpeechSynthesizer.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;

class TstSpokenNotices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rateAndVoice_data();
    void rateAndVoice();
    void questionIsReadOnceOnTheSynthesizer();
};

void TstSpokenNotices::rateAndVoice_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("rate");
    QTest::newRow("default") << 1.0 << 1.0;
    QTest::newRow("slow") << 0.7 << 0.7;
    QTest::newRow("below the floor") << 0.2 << 0.5;
    QTest::newRow("above the ceiling") << 3.0 << 1.5;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
}

void TstSpokenNotices::rateAndVoice()
{
    QFETCH(double, speed);
    QFETCH(double, rate);
    test::FakeSpeechSynthesizer synthesizer;
    SpokenNotices voice(synthesizer, {[](const QString& text) {
                                          return text.startsWith(QStringLiteral("Guten")) ? QStringLiteral("de")
                                                                                          : QString();
                                      },
                                      [speed] { return speed; }});
    voice.speak(QStringLiteral("Guten Morgen, die Reise braucht dich."));
    voice.speak(QStringLiteral("Trip needs you."));
    QCOMPARE(synthesizer.spoken.size(), 2);
    QCOMPARE(synthesizer.spoken.first().voice, QStringLiteral("de"));
    QCOMPARE(synthesizer.spoken.last().voice, QString());
    QCOMPARE(synthesizer.spoken.first().rate, rate);
}

void TstSpokenNotices::questionIsReadOnceOnTheSynthesizer()
{
    test::FakeClock clock;
    test::FakeSpeechSynthesizer synthesizer;
    SpokenNotices voice(synthesizer, {});
    std::function<void(QString)> hook;
    JobQuestionCard::Services services;
    services.voice = &voice;
    services.heardHook = &hook;
    services.speakAnswers = [] { return true; };
    JobQuestionCard card(clock, services);
    Job job;
    job.title = QStringLiteral("Trip");
    job.questionsAsked = 1;
    card.show(job, JobQuestion{QStringLiteral("Which city?"), {}, QString(), QDateTime::currentDateTimeUtc()});
    clock.advance(0.9);
    clock.advance(80);
    QCOMPARE(synthesizer.spoken.size(), 1);
    QCOMPARE(synthesizer.spoken.first().text, QStringLiteral("\u2068Trip\u2069 needs you. Which city?"));
}

QTEST_GUILESS_MAIN(TstSpokenNotices)
#include "tst_spokennotices.moc"
