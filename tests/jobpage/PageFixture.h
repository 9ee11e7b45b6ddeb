#pragma once

#include "JobsFixture.h"

#include "jobpage/JobPageWindow.h"
#include "jobs/api/ResultDeck.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTest>

#include <memory>

namespace vimsel::test {

// Puts results away as the deck would, and remembers which.
class RecordingDeck final : public ResultDeck {
public:
    QList<QUuid> seen;
    void markSeen(const QUuid& job) override { seen.append(job); }
};

// Jobs over a fresh data folder and a job page on a fake clock; jobs start
// working (their launches are only recorded) and the test moves them on.
struct PageFixture {
    JobsFixture jobsFixture;
    RecordingDeck deck;
    QList<QUrl> opened;
    std::unique_ptr<JobPageWindow> page;

    BackgroundJobs& jobs() { return *jobsFixture.jobs; }

    void make(QQmlEngine* engine = nullptr, platform::OverlayShaping* shaping = nullptr,
              std::function<std::optional<JobFailure>(const Job&)> classify = {})
    {
        jobsFixture.make();
        JobPageWindow::Dependencies deps;
        deps.jobs = jobsFixture.jobs.get();
        deps.engine = engine;
        deps.clock = &jobsFixture.clock;
        deps.deck = &deck;
        deps.shaping = shaping;
        deps.openUrl = [this](const QUrl& url) { opened.append(url); };
        deps.classifyFailure = std::move(classify);
        deps.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
        page = std::make_unique<JobPageWindow>(deps);
    }

    Job start(const QString& title, const QString& brief = QStringLiteral("Do the thing"))
    {
        return *jobs().startJob(title, brief, std::nullopt, std::nullopt);
    }

    // Moves a job on: done, failed or stopped, with what it left.
    Job finish(const Job& job, Job::Status status, const std::optional<QString>& summary = std::nullopt,
               const QStringList& outputs = {})
    {
        jobs().updateJob(job.id, [&](Job& j) {
            j.status = status;
            j.finished = QDateTime::currentDateTime();
            j.summary = summary;
            j.outputs = outputs;
        });
        return *jobs().job(job.id);
    }

    QString folder(const Job& job) { return jobs().folder(job); }

    void writePage(const Job& job, const QByteArray& text)
    {
        QFile file(QDir(folder(job)).filePath(QStringLiteral("page.md")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void writeOutput(const Job& job, const QString& name, const QByteArray& bytes = "x")
    {
        QFile file(QDir(folder(job)).filePath(QStringLiteral("output/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void tick() { jobsFixture.clock.advance(JobPageWindow::refreshSeconds); }
};

} // namespace vimsel::test
