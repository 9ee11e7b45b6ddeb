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
        // "pending", "in_progress" or "complete".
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

    // (complete steps, all steps).
    std::pair<int, int> checklistProgress() const;

    static std::optional<Job> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Job&) const = default;
};

} // namespace vimsel
