#include "jobs/JobNotice.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

namespace {

class RecordingVoice : public NoticeVoice {
public:
    QStringList spoken;
    void speak(const QString& text) override { spoken.append(text); }
};

} // namespace

class TstJobNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void speaksOnlyWhenItShould_data();
    void speaksOnlyWhenItShould();
    void questionWaitsForAnIdleAssistant_data();
    void questionWaitsForAnIdleAssistant();
};

void TstJobNotice::speaksOnlyWhenItShould_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("speakAnswers");
    QTest::addColumn<bool>("quietOnCalls");
    QTest::addColumn<bool>("onCall");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("spoken");
    const int done = int(Job::Status::done);
    QTest::newRow("done without outcome") << done << true << true << false << "" << QStringList{"Finished Taxes."};
    QTest::newRow("done with outcome") << done << true << true << false << "Filed." << QStringList{"Filed."};
    QTest::newRow("failed") << int(Job::Status::failed) << true << true << false << "" << QStringList();
    QTest::newRow("stopped") << int(Job::Status::stopped) << true << true << false << "" << QStringList();
    QTest::newRow("answers not spoken") << done << false << true << false << "" << QStringList();
    QTest::newRow("on a call, quiet") << done << true << true << true << "" << QStringList();
    QTest::newRow("on a call, not quiet") << done << true << false << true << "" << QStringList{"Finished Taxes."};
}

void TstJobNotice::speaksOnlyWhenItShould()
{
    QFETCH(int, status);
    QFETCH(bool, speakAnswers);
    QFETCH(bool, quietOnCalls);
    QFETCH(bool, onCall);
    QFETCH(QString, outcome);
    RecordingVoice voice;
    JobNotice::Hooks hooks;
    hooks.speakAnswers = [&] { return speakAnswers; };
    hooks.quietOnCalls = [&] { return quietOnCalls; };
    hooks.onCall = [&] { return onCall; };
    hooks.parseOutcome = [&](const std::optional<QString>&) {
        return outcome.isEmpty() ? std::nullopt : std::optional<JobNotice::Outcome>({outcome, std::nullopt});
    };
    JobNotice notice(voice, hooks);
    Job job;
    job.title = QStringLiteral("Taxes");
    job.status = Job::Status(status);
    notice.speakResult(job);
    QTEST(voice.spoken, "spoken");
}

void TstJobNotice::questionWaitsForAnIdleAssistant_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("text and question") << "Two flights found." << " Which one? " << true
                                       << QStringList{"Two flights found. Which one?"};
    QTest::newRow("question already in the text") << "Found two. Which one?" << "Which one?" << true
                                                  << QStringList{"Found two. Which one?"};
    QTest::newRow("assistant busy") << "Two flights found." << "Which one?" << false << QStringList();
}

void TstJobNotice::questionWaitsForAnIdleAssistant()
{
    QFETCH(QString, outcome);
    QFETCH(QString, question);
    QFETCH(bool, idle);
    RecordingVoice voice;
    QStringList bubbles;
    QList<double> cues;
    JobNotice::Hooks hooks;
    hooks.speakAnswers = [] { return true; };
    hooks.parseOutcome = [&](const std::optional<QString>&) {
        return std::optional<JobNotice::Outcome>({outcome, question});
    };
    hooks.showBubble = [&](const QString& text) { bubbles.append(text); };
    hooks.playNeedsYou = [&](double volume) { cues.append(volume); };
    hooks.assistantIdle = [&] { return idle; };
    JobNotice notice(voice, hooks);
    Job job;
    job.status = Job::Status::done;
    notice.speakResult(job);
    QCOMPARE(bubbles, QStringList{question.trimmed()});
    QCOMPARE(cues, QList<double>{0.6});
    QVERIFY(voice.spoken.isEmpty());
    QVERIFY(notice.hasQuestionVoice());
    QTRY_VERIFY(!notice.hasQuestionVoice());
    QTEST(voice.spoken, "spoken");
}

QTEST_GUILESS_MAIN(TstJobNotice)
#include "tst_jobnotice.moc"
