#pragma once

#include "FakeSkillResearch.h"
#include "JobsFixture.h"

#include "jobs/Job.h"
#include "results/ResultDeckService.h"
#include "store/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A result deck over real jobs read from a jobs.json the test writes, a
// private preferences file, and recorders for what the deck opens.
struct ResultsFixture {
    JobsFixture jobsFixture;
    QTemporaryDir config;
    std::unique_ptr<Preferences> preferences =
        std::make_unique<Preferences>(config.filePath(QStringLiteral("preferences.conf")));
    QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Job> stored;
    QList<QUuid> pages;
    QList<SettingsNavigation::Tab> settings;
    FakeSkillResearch research;
    bool withPageWindow = true;
    std::unique_ptr<ResultDeckService> deck;

    // A job that finished `secondsAgo` before now, in a folder of its own.
    Job& add(const QString& title, Job::Status status = Job::Status::done, double secondsAgo = 600,
             std::optional<QString> summary = std::nullopt)
    {
        Job job;
        job.title = title;
        job.brief = title + QStringLiteral(" brief");
        job.status = status;
        job.started = now.addMSecs(qint64(-secondsAgo * 1000) - 60000);
        if (status != Job::Status::working)
            job.finished = now.addMSecs(qint64(-secondsAgo * 1000));
        job.summary = std::move(summary);
        job.folderName = QStringLiteral("job-%1").arg(stored.size());
        QDir().mkpath(QDir(jobsRoot()).filePath(job.folderName + QStringLiteral("/output")));
        stored.append(job);
        return stored.last();
    }
    QString jobsRoot() const { return QDir(jobsFixture.data.path()).filePath(QStringLiteral("jobs")); }
    QString folder(const Job& job) const { return QDir(jobsRoot()).filePath(job.folderName); }
    void write(const Job& job, const QString& relative, const QByteArray& bytes = "x") const
    {
        QFile file(QDir(folder(job)).filePath(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    BackgroundJobs& jobs() { return *jobsFixture.jobs; }

    ResultDeckService& make(bool start = true)
    {
        QDir().mkpath(jobsRoot());
        QFile list(QDir(jobsRoot()).filePath(QStringLiteral("jobs.json")));
        if (list.open(QIODevice::WriteOnly))
            list.write(Job::encodeList(stored));
        list.close();
        jobsFixture.make();
        ResultDeckService::Hooks hooks;
        if (withPageWindow)
            hooks.actions.openJobPage = [this](const QUuid& job) { pages.append(job); };
        hooks.actions.showSettings = [this](SettingsNavigation::Tab tab) { settings.append(tab); };
        hooks.actions.research = &research;
        hooks.now = [this] { return now; };
        deck = std::make_unique<ResultDeckService>(jobs(), *preferences, hooks);
        if (start)
            deck->start();
        return *deck;
    }
    std::optional<Job> job(const QUuid& id) { return jobs().job(id); }
};

} // namespace vimsel::test
