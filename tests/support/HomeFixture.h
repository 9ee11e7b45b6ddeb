#pragma once

#include "FakeClock.h"
#include "FakeResultDeck.h"
#include "StoreFixture.h"

#include "jobs/api/JobManager.h"
#include "jobs/api/ResultDeck.h"
#include "meetings/api/MeetingDetector.h"
#include "notch/HomePanelController.h"

#include <QStringList>

namespace vimsel::test {

inline JobSnapshot job(const QString& title, JobSnapshot::Status status = JobSnapshot::Status::done,
                       QList<JobSnapshot::Step> steps = {})
{
    JobSnapshot made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.status = status;
    made.steps = std::move(steps);
    return made;
}

// Jobs the test lists, and what the panel asked of them.
class FakeJobs final : public JobManager {
public:
    bool hasRunningJobs() const override { return !running.isEmpty(); }
    bool hasRecentlyFinished() const override { return !finished.isEmpty(); }
    QList<JobSnapshot> jobSnapshots() const override { return running + finished; }
    QList<JobSnapshot> runningJobs() const override { return running; }
    QList<JobSnapshot> recentlyFinished() const override { return finished; }
    QString folder(const QUuid& job) const override { return folders.value(job); }
    void stopJob(const QUuid& job) override { calls << "stop " + job.toString(QUuid::WithoutBraces); }
    void runAgain(const QUuid& job) override { calls << "again " + job.toString(QUuid::WithoutBraces); }
    void openOutput(const QUuid& job) override { calls << "output " + job.toString(QUuid::WithoutBraces); }
    bool agentFound() const override { return agent; }

    QList<JobSnapshot> running;
    QList<JobSnapshot> finished;
    QHash<QUuid, QString> folders;
    bool agent = false;
    QStringList calls;
};

class FakeDetector final : public MeetingDetector {
public:
    void start() override {}
    bool reportsCall() const override { return onCall; }
    void handleMeetTabEvent(const QString&, const std::optional<QString>&) override {}
    QCoro::Task<QList<CalendarEventBrief>> todaysEvents(int limit) const override { co_return events.mid(0, limit); }

    bool onCall = false;
    QList<CalendarEventBrief> events;
};

// The panel's window as a record of what the controller did to it.
class FakeSurface final : public HomeSurface {
public:
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return rect; }
    void setFrame(const QRectF& frame) override
    {
        rect = frame;
        frames.append(frame);
    }
    void orderFront() override
    {
        visible = true;
        ++fronts;
    }
    void orderOut() override
    {
        visible = false;
        ++outs;
    }
    void holdKeys(bool hold) override { holding = hold; }
    std::optional<HomeScreen> screen() const override
    {
        return visible ? std::optional<HomeScreen>(onScreen) : std::nullopt;
    }
    double contentHeight(bool, double) override { return height; }

    bool visible = false;
    QRectF rect;
    QList<QRectF> frames;
    int fronts = 0;
    int outs = 0;
    bool holding = false;
    HomeScreen onScreen;
    double height = 300;
};

// A home panel on one 1920 x 1080 screen with a fake clock, pointer and window.
struct HomeFixture {
    StoreFixture storage;
    std::unique_ptr<Store> store = storage.open();
    FakeClock clock;
    FakeJobs jobs;
    FakeResultDeck deck;
    FakeDetector detector;
    QPointF pointer{960, 10};
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    HomeScreen screen{QRectF(0, 0, 1920, 1080), QRectF(0, 24, 1920, 1056), QRectF(867.5, 0, 185, 24), false};
    FakeSurface* surface = nullptr;
    std::unique_ptr<HomePanelController> panel;

    HomeFixture()
    {
        HomePanelController::Inputs in;
        in.sources.store = store.get();
        in.sources.preferences = &storage.preferences;
        in.sources.jobs = &jobs;
        in.sources.deck = &deck;
        in.sources.detector = [this]() -> MeetingDetector* { return &detector; };
        in.sources.now = [this] { return now; };
        in.sources.fullName = [] { return QStringLiteral("Ada Lovelace"); };
        in.clock = &clock;
        in.pointer = [this] { return pointer; };
        in.screens = [this] { return QList<HomeScreen>{screen}; };
        in.makeSurface = [this](HomePanelController&) {
            auto made = std::make_unique<FakeSurface>();
            made->onScreen = screen;
            surface = made.get();
            return made;
        };
        panel = std::make_unique<HomePanelController>(in);
    }

    // Moves the pointer and tells the panel.
    void move(QPointF to)
    {
        pointer = to;
        panel->pointerMoved(to);
    }
    bool showing() const { return surface && surface->visible && panel->wantsOpen(); }
};

} // namespace vimsel::test
