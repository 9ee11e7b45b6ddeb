/*
 * Makes small, fixed edits to a job in place, most of them to its one-line note. The functions
 * write straight into the job they are given and neither store nor announce the change; that is
 * left to the caller. Each note replaces the one before, so the latest event shows, while the
 * summary stays until a completed message or a failure replaces it.
 */
#include "jobs/JobUpdates.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QLocale>

namespace vimsel::JobUpdates {

void setThreadID(Job& job, const QString& threadID)
{
    job.threadID = Graphemes::left(threadID, Job::threadIDLimit);
}

void setAgentMessage(Job& job, const QString& line, const QString& eventType, const QString& message)
{
    job.note = Graphemes::left(line, noteLineLimit);
    // Events of other types change only the note. A later completed message replaces an earlier
    // one, so the last one stands as the summary.
    if (eventType == u"item.completed")
        job.summary = message.trimmed();
}

void setRunningCommand(Job& job, const QString& command)
{
    // The limit covers the command alone: with the 8 characters of the prefix the note can reach
    // 108.
    job.note = QStringLiteral("Running ") + Graphemes::left(command, commandLimit);
}

void setSearching(Job& job, const QString& query)
{
    job.note = QStringLiteral("Searching the web: ") + Graphemes::left(query, queryLimit);
}

void setUsingTool(Job& job, const QString& label, const QString& tool)
{
    job.note =
        QStringLiteral("Using ") + OutsideText::isolated(label) + QStringLiteral(": ") + OutsideText::isolated(tool);
}

void setToolFailed(Job& job, const QString& label, const QString& tool)
{
    job.note = label + QStringLiteral(": ") + tool + QStringLiteral(" didn't work");
}

void markTurnCompleted(Job& job)
{
    // A turn that completes after the job was stopped or failed must not turn it into done.
    if (job.status == Job::Status::working)
        job.status = Job::Status::done;
}

void markTurnFailed(Job& job, const QString& summary)
{
    // Leaving here also protects the summary that an earlier ending left behind.
    if (job.status != Job::Status::working)
        return;
    job.status = Job::Status::failed;
    job.summary = summary;
}

// Unlike the two turn functions, this one sets the status whatever it was before, and it fills in
// the finish time itself.
void markStartFailed(Job& job)
{
    job.status = Job::Status::failed;
    job.finished = QDateTime::currentDateTimeUtc();
    job.note = QStringLiteral("Couldn't start.");
    job.summary = QStringLiteral("The job process could not be started.");
}

void markGettingStarted(Job& job, const LeftOut& leftOut)
{
    if (leftOut.isEmpty()) {
        job.note = QStringLiteral("Getting started…");
        return;
    }
    // Names are isolated one by one before they are joined, so the commas and the "and" of the
    // English list stay outside the isolated parts.
    const auto listed = [](const QStringList& names) {
        QStringList isolated;
        for (const QString& name : names)
            isolated.append(OutsideText::isolated(name));
        return QLocale(QLocale::English).createSeparatedList(isolated);
    };
    // One clause is added for each reason that has names, in a fixed order. A single unlisted
    // connector gives "Getting started without X: its tools could not be listed."; two give "X and
    // Y: their tools".
    QStringList clauses;
    if (!leftOut.keyringSilent.isEmpty())
        clauses.append(QStringLiteral("without %1: the keyring didn't answer in time").arg(listed(leftOut.keyringSilent)));
    // Both values go into one arg() call, which replaces them in a single pass; with chained
    // calls, a "%2" inside a connector's name would be taken for a placeholder.
    if (!leftOut.signInFailed.isEmpty())
        clauses.append(QStringLiteral("without %1: %2 sign-in did not answer")
                           .arg(listed(leftOut.signInFailed),
                                leftOut.signInFailed.size() == 1 ? QStringLiteral("its") : QStringLiteral("their")));
    if (!leftOut.unlisted.isEmpty())
        clauses.append(QStringLiteral("without %1: %2 tools could not be listed")
                           .arg(listed(leftOut.unlisted),
                                leftOut.unlisted.size() == 1 ? QStringLiteral("its") : QStringLiteral("their")));
    job.note = QStringLiteral("Getting started ") + clauses.join(QStringLiteral("; ")) + u'.';
}

} // namespace vimsel::JobUpdates
