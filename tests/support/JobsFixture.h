#pragma once

#include "jobs/BackgroundJobs.h"
#include "jobs/JobRunner.h"
#include "jobs/ScreenStepRequest.h"

#include "FakeClock.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QHash>
#include <QFile>

#include <memory>

namespace vimsel::test {

// Records every launch; with a script, runs it as the job's agent process.
class FakeJobRunner : public JobRunner {
public:
    QList<Launch> launches;
    QString script;
    QList<QUuid> highEffort;

    void askHighEffort(const QUuid& job) override { highEffort.append(job); }

    void launch(BackgroundJobs& manager, Launch launch) override
    {
        launches.append(launch);
        if (script.isEmpty() || !manager.takePendingLaunch(launch.job.id))
            return;
        auto* process = new AgentProcess;
        process->setStopGraceMs(manager.stopGraceMs());
        if (!process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script},
                            QProcessEnvironment::systemEnvironment(), manager.folder(launch.job))) {
            delete process;
            manager.launchFailed(launch.job.id);
            return;
        }
        const QUuid id = launch.job.id;
        QObject::connect(process, &AgentProcess::ended, &manager,
                         [&manager, id](int status) { manager.runEnded(id, status); });
        manager.registerProcess(id, process);
    }
};

// A job manager over a fresh data folder, signed in, with an agent found.
struct JobsFixture {
    TempDataFolder data;
    FakeJobRunner runner;
    bool signedIn = true;
    bool agentFound = true;
    int parallel = 1;
    QList<Job> shownQuestions;
    QList<QUuid> closedQuestions;
    QStringList opened;
    bool withOpener = true;
    // The jobs' clock, their screen steps, the notices shown (with whether
    // they speak) and the progress lines handed on.
    FakeClock clock;
    std::unique_ptr<ScreenStepRequest> steps;
    QList<std::pair<Job, bool>> notices;
    bool talkTakesResults = false;
    QStringList progress;
    // The helpers the jobs know, and what their finished runs left them.
    QList<Helper> helpers;
    QHash<QUuid, QString> helperMemory;
    // False: no run folder can be made.
    bool runFolders = true;
    QStringList remembered;
    int runsCounted = 0;
    std::unique_ptr<BackgroundJobs> jobs;

    BackgroundJobs& make()
    {
        BackgroundJobs::Hooks hooks;
        hooks.canUseAgent = [this] { return signedIn; };
        hooks.parallelJobs = [this] { return parallel; };
        hooks.findAgent = [this] {
            return agentFound ? std::optional<QString>(QStringLiteral("/opt/agent/codex")) : std::nullopt;
        };
        hooks.showQuestion = [this](const Job& job, const JobQuestion&) { shownQuestions.append(job); };
        hooks.closeQuestion = [this](const QUuid& id) { closedQuestions.append(id); };
        if (withOpener)
            hooks.openPath = [this](const QString& path) {
                opened.append(path);
                return true;
            };
        // A helper's folder is its lower-case name with "-1".
        hooks.makeRunFolder = [this](const Helper& helper, const QString&) {
            if (!runFolders)
                return QString();
            const QString run = data.file(QStringLiteral("helpers/") + helper.name.toLower() + QStringLiteral("-1/runs/run-1"));
            QDir().mkpath(run + QStringLiteral("/output"));
            return run;
        };
        hooks.findHelper = [this](const QUuid& id) -> std::optional<Helper> {
            for (const Helper& helper : std::as_const(helpers))
                if (helper.id == id)
                    return helper;
            return std::nullopt;
        };
        hooks.helperMemory = [this](const Helper& helper) { return helperMemory.value(helper.id); };
        hooks.remember = [this](const QUuid&, const QString& note) { remembered.append(note); };
        hooks.countRun = [this](const QUuid&, const QDateTime&) { ++runsCounted; };
        hooks.showNotice = [this](const Job& job, bool speak) { notices.append({job, speak}); };
        hooks.talkAboutFinishedJob = [this](const Job&) { return talkTakesResults; };
        jobs = std::make_unique<BackgroundJobs>(data.path(), runner, hooks);
        jobs->setStopGrace(200);
        jobs->setClock(clock);
        ScreenStepRequest::Hooks stepHooks;
        stepHooks.storedCount = [this](const QUuid& id) -> std::optional<int> {
            const auto job = jobs->job(id);
            return job ? std::optional<int>(job->screenStepsRequested) : std::nullopt;
        };
        stepHooks.deliver = [this](const QUuid& id, const QString& outcome, const QString& ask) {
            return jobs->deliverScreenStepOutcome(id, outcome, ask);
        };
        steps = std::make_unique<ScreenStepRequest>(clock, stepHooks);
        jobs->setScreenSteps(steps.get());
        jobs->onProgress = [this](const QUuid&, const QString& line) { progress.append(line); };
        return *jobs;
    }
};

} // namespace vimsel::test
