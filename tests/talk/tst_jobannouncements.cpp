/*
 * Drives JobAnnouncements on a hand-moved clock, with flags for whether the assistant is free or
 * speaking. A queued job is tried at intervals until the assistant is free and talks about it, or
 * its tries run out and it is spoken or left to its card.
 */
#include "FakeClock.h"

#include "talk/JobAnnouncements.h"

#include <QTest>

using namespace vimsel;

namespace {

// The callbacks capture this, so a bench must stay where it was built. The clock comes before the
// announcements that schedule work on it.
struct Bench {
    test::FakeClock clock;
    bool free = false;
    bool speaking = true;
    QStringList talked;
    QStringList spoken;
    JobAnnouncements announcements{{[this] { return free; }, [this] { return speaking; },
                                    [this](const JobTalk::Job& job) {
                                        talked << job.title;
                                        return true;
                                    },
                                    [this](const JobTalk::Job& job) { spoken << job.title; },
                                    [this](double seconds, std::function<void()> work) {
                                        clock.after(seconds, std::move(work));
                                    }}};

    static JobTalk::Job job(const char* title)
    {
        JobTalk::Job out;
        out.title = QString::fromLatin1(title);
        return out;
    }
};

} // namespace

class JobAnnouncementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFreeAssistantTalksAboutTheJob()
    {
        Bench bench;
        bench.announcements.enqueue(Bench::job("trip"));
        // The first try is due at 2 s: at 1.9 nothing has happened, and at 2.1 it finds the
        // assistant free.
        bench.clock.advance(1.9);
        QVERIFY(bench.talked.isEmpty());
        bench.free = true;
        bench.clock.advance(0.2);
        QCOMPARE(bench.talked, QStringList{"trip"});
        QVERIFY(!bench.announcements.chainRunning());
    }

    // Two jobs queued while busy share one chain: after 60 retries the
    // first is left to its card, the second waits its own 60.
    void oneChainEndsAfterSixtyRetries()
    {
        Bench bench;
        bench.announcements.enqueue(Bench::job("first"));
        bench.clock.advance(10, 0.5);
        bench.announcements.enqueue(Bench::job("second"));
        bench.announcements.turnClosed();
        // 2 s to the first try, then 59 retries 2 s apart.
        bench.clock.advance(2 + 59 * 2 - 10 - 0.5, 0.5);
        // The clock is at 119.5 s, just short of the first job's 60th try at 2 + 118 = 120.
        QCOMPARE(bench.announcements.waiting(), 2);
        bench.clock.advance(1, 0.5);
        QCOMPARE(bench.announcements.waiting(), 1);
        QVERIFY(bench.spoken.isEmpty());   // still speaking: left to its card
        bench.speaking = false;
        // This takes the clock to 240.5 s, past the second job's own 60 tries. A second chain
        // would have emptied the queue sooner.
        bench.clock.advance(120, 0.5);
        QCOMPARE(bench.announcements.waiting(), 0);
        QCOMPARE(bench.spoken, QStringList{"second"});
        QVERIFY(bench.talked.isEmpty());
    }
};

QTEST_GUILESS_MAIN(JobAnnouncementsTest)
#include "tst_jobannouncements.moc"
