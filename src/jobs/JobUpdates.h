#pragma once

#include "jobs/Job.h"

#include <QString>
#include <QStringList>

// The fixed changes the job operations apply to one job, each through the
// manager's single update.
namespace vimsel::JobUpdates {

constexpr qsizetype noteLineLimit = 140;
constexpr qsizetype commandLimit = 100;
constexpr qsizetype queryLimit = 100;

void setThreadID(Job& job, const QString& threadID);
// The note is the line; a completed message is also the summary.
void setAgentMessage(Job& job, const QString& line, const QString& eventType, const QString& message);
void setRunningCommand(Job& job, const QString& command);
void setSearching(Job& job, const QString& query);
void setUsingTool(Job& job, const QString& label, const QString& tool);
void setToolFailed(Job& job, const QString& label, const QString& tool);
// Only a working job moves.
void markTurnCompleted(Job& job);
void markTurnFailed(Job& job, const QString& summary);
void markStartFailed(Job& job);
// The connectors a run goes without, by why.
struct LeftOut {
    // The keyring did not tell their sign-in in time.
    QStringList keyringSilent;
    // Their sign-in's refresh failed or did not answer in time.
    QStringList signInFailed;
    // Their tools could not be listed.
    QStringList unlisted;

    bool isEmpty() const { return keyringSilent.isEmpty() && signInFailed.isEmpty() && unlisted.isEmpty(); }
};

// "Getting started…", or with the connectors the run goes without and why.
void markGettingStarted(Job& job, const LeftOut& leftOut = {});

} // namespace vimsel::JobUpdates
