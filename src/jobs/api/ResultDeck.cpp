#include "jobs/api/ResultDeck.h"

namespace vimsel {

QString ResultDeck::resultKey(const QUuid& job, const QDateTime& finishedOrStarted)
{
    return job.toString(QUuid::WithoutBraces).toUpper() + u'@' + QString::number(finishedOrStarted.toMSecsSinceEpoch());
}

QString ResultDeck::resultKey(const JobSnapshot& job)
{
    return resultKey(job.id, job.finishedAt.value_or(job.started));
}

} // namespace vimsel
