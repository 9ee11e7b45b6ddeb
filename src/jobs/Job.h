#pragma once

#include "jobs/JobQuestion.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace vimsel {

// One background job as stored in jobs.json.
struct Job {
    enum class Status { working, done, failed, stopped };

    struct Step {
        QString text;
        // "pending", "in_progress" or "completed".
        QString state;
        bool operator==(const Step&) const = default;
    };

    QUuid id = QUuid::createUuid();
    QString title;
    QString brief;
    QString folderName;
    Status status = Status::working;
    QDateTime started;
    std::optional<QDateTime> finished;
    std::optional<bool> nudged;
    QList<Step> steps;
    QString note;
    std::optional<QString> summary;
    QStringList outputs;
    std::optional<QUuid> helperID;
    int screenStepsRequested = 0;
    std::optional<QString> threadID;
    int questionsAsked = 0;
    std::optional<JobQuestion> question;

    static constexpr int screenStepsLimit = 20;
    static constexpr int questionsLimit = 3;
    static constexpr qsizetype threadIDLimit = 80;
    // What the list keeps of texts that come from the agent: the note (in
    // characters) and the summary (in UTF-8 bytes), so that the whole list
    // stays small enough to write and read back.
    static constexpr qsizetype noteLimit = 200;
    static constexpr qsizetype summaryByteLimit = 64 * 1024;

    // Cuts the note and the summary to their limits, on character boundaries.
    void bound();

    // "working", "done", "failed" or "stopped".
    static QString statusName(Status status);
    static std::optional<Status> statusNamed(const QString& name);

    // (completed steps, all steps).
    std::pair<int, int> checklistProgress() const;

    // One job object of jobs.json: a missing required key, a mistyped key or
    // a count that is not a whole number in range gives none.
    static std::optional<Job> fromJson(const QJsonValue& value);
    // The job list as stored: compact, keys in field order, dates as seconds
    // since 2001 in their shortest exact form, UUIDs upper case.
    static QByteArray encodeList(const QList<Job>& jobs);
    // None when the bytes are not an array of jobs that all read.
    static std::optional<QList<Job>> decodeList(const QByteArray& bytes);

    bool operator==(const Job&) const = default;
};

} // namespace vimsel
