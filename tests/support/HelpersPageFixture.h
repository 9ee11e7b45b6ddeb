#pragma once

#include "helpers/HelperEditorModel.h"
#include "helpers/HelperFolders.h"
#include "helpers/HelpersPageModel.h"
#include "helpers/JobOrganizerModel.h"
#include "helpers/TodaysIdeasModel.h"
#include "kit/Latch.h"
#include "platform/dates/IcuLocaleDateFormat.h"
#include "store/Preferences.h"

#include "FakeFileTrash.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vimsel::test {

inline const QDateTime now(QDate(2026, 12, 20), QTime(13, 40));

inline Job finished(const QString& title, std::optional<QString> summary = QStringLiteral("Found it."))
{
    Job job;
    job.title = title;
    job.status = Job::Status::done;
    job.started = now.addDays(-1);
    job.finished = now.addDays(-1);
    job.summary = std::move(summary);
    return job;
}

// The page over a store seeded with the three presets, a job list the test
// sets and suggestions it offers.
struct HelpersPageFixture {
    TempDataFolder data;
    TempDataFolder trashFolder;
    FakeFileTrash trash{trashFolder.path()};
    HelperFolders store{data.path(), trash, [] { return now; }};
    Preferences preferences{data.file(QStringLiteral("preferences.json"))};
    platform::IcuLocaleDateFormat dates{QStringLiteral("en_GB")};
    QList<Job> jobs;
    QList<DaySuggestion> ideas;
    bool accepts = true;
    QList<DaySuggestion> declined;
    QList<QList<DaySuggestion>> offered;
    std::shared_ptr<Latch> sweepDone = std::make_shared<Latch>();
    QString cadence = QStringLiteral("five");
    bool checksOn = true;
    int dockRefreshes = 0;
    std::unique_ptr<HelpersPageModel> page;

    HelpersPageFixture()
    {
        TodaysIdeasModel::Inputs ideasIn;
        ideasIn.current = [this] { return ideas; };
        ideasIn.accept = [this](const DaySuggestion& idea) {
            if (accepts)
                ideas.removeAll(idea);
            return accepts;
        };
        ideasIn.decline = [this](const DaySuggestion& idea) {
            declined.append(idea);
            ideas.removeAll(idea);
        };
        ideasIn.sweep = [this]() -> QCoro::Task<QList<DaySuggestion>> {
            const std::shared_ptr<Latch> latch = sweepDone;
            co_await latch->wait();
            co_return QList<DaySuggestion>(ideas);
        };
        ideasIn.offer = [this](const QList<DaySuggestion>& found) { offered.append(found); };
        ideasIn.agentFound = [] { return true; };
        ideasIn.checksOn = [this] { return checksOn; };
        ideasIn.cadence = [this] { return cadence; };
        ideasIn.now = [] { return now; };
        ideasIn.dates = &dates;
        JobOrganizerModel::Inputs organizerIn;
        organizerIn.store = &store;
        organizerIn.preferences = &preferences;
        organizerIn.dataFolder = data.path();
        organizerIn.jobs = [this] { return jobs; };
        organizerIn.folder = [](const Job& job) { return QStringLiteral("/jobs/") + job.title; };
        organizerIn.now = [] { return now; };
        organizerIn.dates = &dates;
        HelpersPageModel::Inputs in;
        in.store = &store;
        in.preferences = &preferences;
        in.jobs = [this] { return jobs; };
        in.helperJobs = [this](const QUuid& id) {
            QList<Job> out;
            for (const Job& job : std::as_const(jobs))
                if (job.helperID == id)
                    out.append(job);
            return out;
        };
        in.refreshDock = [this] { ++dockRefreshes; };
        in.now = [] { return now; };
        in.dates = &dates;
        page = std::make_unique<HelpersPageModel>(in, std::make_unique<TodaysIdeasModel>(ideasIn),
                                                  std::make_unique<JobOrganizerModel>(organizerIn));
    }
    HelperEditorModel& editor() { return *page->editor(); }
    JobOrganizerModel& organizer() { return *page->organizer(); }
    TodaysIdeasModel& todays() { return *page->ideas(); }
    QString memory(const Helper& helper) const
    {
        QFile file(QDir(store.folder(helper)).filePath(QStringLiteral("MEMORY.md")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace vimsel::test
