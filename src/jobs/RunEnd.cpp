/*
 * Settles how a job stands after a run, and holds the checks around that: whether the brief asks
 * for a file, what the output folder holds and whether the final message ends by asking something.
 * The checks only read what they are given; apply() is what changes the job. It takes the outputs
 * and the waiting flags as arguments, and a job that still waits for something stays working
 * without a finish time.
 */
#include "jobs/RunEnd.h"

#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

namespace {

const QString fileKinds = QStringLiteral(
    "(pdf|docx?|word document|spreadsheet|xlsx|csv|excel|slides?|deck|presentation|pptx|report|document|website|"
    "web page|html|markdown|png|chart|invoice|proposal|contract|resume|cv)");

} // namespace

bool RunEnd::expectsFile(const QString& brief)
{
    constexpr auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    // Matches a making verb, then optionally "me" or "us" and an article, then up to two more
    // words before the kind of file: "create me a short sales report" fits. The lookahead bars
    // "this", "that", "these" and "those" among those words, so "write about this report", which
    // points at an existing one, does not.
    static const QRegularExpression make(
        QStringLiteral("\\b(make|create|write|build|produce|generate|export|save|prepare|draft|design|put together|"
                       "compile)\\b( me| us)?( a| an| one| new| another| the| my| our| \\d+)?"
                       "(?: (?!this\\b|that\\b|these\\b|those\\b)\\w+){0,2} ")
            + fileKinds + QStringLiteral("s?\\b"),
        options);
    // Matches a change of format, such as "save the notes as a pdf". At most 40 characters may
    // stand between the verb and "as", "into", "to" or "in", and none of them a full stop, which
    // keeps both in one sentence.
    static const QRegularExpression turn(
        QStringLiteral("\\b(convert|export|save|turn|put|render|compile|write)\\b[^.]{0,40}?\\b(as|into|to|in)"
                       "( an?| the)? ")
            + fileKinds + QStringLiteral("\\b"),
        options);
    return make.match(brief).hasMatch() || turn.match(brief).hasMatch();
}

bool RunEnd::outputIsEmpty(const std::optional<QStringList>& entries)
{
    return outputNames(entries).isEmpty();
}

QStringList RunEnd::outputNames(const std::optional<QStringList>& entries)
{
    // No list at all counts the same as an empty folder, so outputIsEmpty() is true for both.
    if (!entries)
        return {};
    QStringList names;
    // Names with a leading dot go first, so a folder with nothing else counts as empty and they
    // take no place under the limit.
    std::copy_if(entries->cbegin(), entries->cend(), std::back_inserter(names),
                 [](const QString& name) { return !name.startsWith(u'.'); });
    // By Unicode scalar values: UTF-16 order puts U+E000 and above after
    // every character outside the first plane.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    // The cut follows the sort, so which names are kept does not depend on the order the entries
    // came in.
    if (names.size() > outputLimit)
        names.resize(outputLimit);
    return names;
}

bool RunEnd::endsWithQuestion(const std::optional<QString>& summary,
                              const std::function<std::optional<bool>(const QString&)>& outcomeAsks)
{
    if (!summary)
        return false;
    if (outcomeAsks) {
        // Only a clear yes ends the check here; a no or no verdict still lets the question mark on
        // the last line decide.
        if (const std::optional<bool> asks = outcomeAsks(*summary); asks && *asks)
            return true;
    }
    const QStringList pieces = summary->trimmed().split(u'\n', Qt::SkipEmptyParts);
    return !pieces.isEmpty() && pieces.last().endsWith(u'?');
}

QString RunEnd::sendBackMessage()
{
    return QStringLiteral(
        "Your last run ended without the file this task asks for: output/ is still empty. Continue now and make it "
        "there, in the exact format asked for, then open or render it to check it. Don't stop at a written summary.");
}

void RunEnd::apply(Job& job, const QStringList& outputs, bool stepPending, bool questionOpen, bool answerPending,
                   int exitStatus, const QDateTime& now)
{
    job.outputs = outputs;
    // A pending screen step comes before an open question or answer, so its note shows when both
    // are there. Both branches return before the finish time is set, and they clear an earlier
    // one.
    if (stepPending) {
        job.status = Job::Status::working;
        job.finished.reset();
        job.note = QStringLiteral("Waiting for a screen step…");
        return;
    }
    if (questionOpen || answerPending) {
        job.status = Job::Status::working;
        job.finished.reset();
        job.note = answerPending ? QStringLiteral("Carrying on with your answer…")
                                 : QStringLiteral("Waiting for your answer…");
        return;
    }
    job.finished = now;
    const auto completeAll = [&job] {
        for (Job::Step& step : job.steps)
            step.state = QStringLiteral("completed");
    };
    switch (job.status) {
    case Job::Status::working:
        // The exit status counts only for a job still working; one already marked done stays done
        // even after a non-zero exit.
        if (exitStatus == 0) {
            job.status = Job::Status::done;
            completeAll();
        } else {
            job.status = Job::Status::failed;
            // A summary the agent already gave says more than the stock sentence, so it is kept.
            if (!job.summary)
                job.summary = QStringLiteral("The job stopped unexpectedly.");
        }
        break;
    case Job::Status::done:
        // JobUpdates::markTurnCompleted() sets done without touching the steps, so they are closed
        // here.
        completeAll();
        break;
    case Job::Status::failed:
    // Failed and stopped jobs keep their steps as they were, which shows how far the work got.
    case Job::Status::stopped:
        break;
    }
}

} // namespace vimsel
