#include "results/JobFailureClassifier.h"

#include "jobs/PlainJobSummary.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <array>

namespace vimsel {

namespace {

using Action = JobFailure::Action;

struct Row {
    const char* phrase;
    const char* kind;
    const char* headline;
    const char* line;
    Action action;
};

const std::array<Row, 7>& rows()
{
    static const std::array<Row, 7> table{{
        {"could not be started", "Couldn't start", "Couldn't start the job.", "Try again in a moment.",
         Action::runAgain},
        {"stopped unexpectedly", "Couldn't finish", "Stopped partway through.", "Run it again to start over.",
         Action::runAgain},
        {"carry on after your answer", "Couldn't finish", "Couldn't carry on after your answer.",
         "Run it again to finish.", Action::runAgain},
        {"reached its budget", "Couldn't finish", "Stopped at this job's $1 budget.", "Run it again to finish.",
         Action::runAgain},
        {"ran out of steps", "Couldn't finish", "Stopped at this job's step limit.", "Run it again to finish.",
         Action::runAgain},
        {"was busy with another request", "Couldn't finish", "Vimsel was busy.", "Run it again in a moment.",
         Action::runAgain},
        {"sign in again", "Couldn't start", "You're signed out of Vimsel.",
         "Sign in, then run it again. Your brief is kept.", Action::signIn},
    }};
    return table;
}

QString firstSentence(const QString& text)
{
    QString line;
    for (const QString& piece : text.split(u'\n'))
        if (!piece.isEmpty()) {
            line = piece;
            break;
        }
    QString sentence;
    for (const QString& piece : line.split(u'.'))
        if (!piece.isEmpty()) {
            sentence = piece;
            break;
        }
    return trimmedSpaces(Graphemes::left(sentence, JobFailureClassifier::headlineLimit));
}

} // namespace

std::optional<JobFailure> JobFailureClassifier::forJob(const Job& job)
{
    if (job.status == Job::Status::done)
        return std::nullopt;
    return classify(plainJobSummary(job.summary.value_or(QString())));
}

JobFailure JobFailureClassifier::classify(const std::optional<QString>& text)
{
    const QString s = text ? text->trimmed() : QString();
    for (const Row& row : rows())
        if (s.contains(QLatin1String(row.phrase), Qt::CaseInsensitive))
            return {QString::fromUtf8(row.kind), QString::fromUtf8(row.headline), QString::fromUtf8(row.line),
                    row.action};
    if (s.startsWith(QLatin1String("Interrupted when Vimsel restarted")))
        return {QStringLiteral("Interrupted"), QStringLiteral("Interrupted when Vimsel restarted."),
                QStringLiteral("Run it again to finish."), Action::runAgain};
    const QString sentence = firstSentence(s);
    return {QStringLiteral("Couldn't finish"),
            sentence.isEmpty() ? QStringLiteral("Stopped partway through.") : sentence + u'.',
            QStringLiteral("Run it again to start over."), Action::runAgain};
}

} // namespace vimsel
