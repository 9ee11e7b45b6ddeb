#include "jobpage/AnswerBlockModel.h"

#include "jobpage/PageModel.h"

#include <QLocale>

namespace vimsel {

bool AnswerBlockModel::hasJob() const
{
    return page() && page()->job();
}

bool AnswerBlockModel::waiting() const
{
    return hasJob() && page()->job()->status == Job::Status::working && !m_sent;
}

QString AnswerBlockModel::waitText(const QString& verb)
{
    return QStringLiteral("You can ") + verb
        + QStringLiteral(" when the job finishes. To steer it now, write in the box below.");
}

QString AnswerBlockModel::sentAtText(const QDateTime& when)
{
    return QStringLiteral("Sent at ") + QLocale().toString(when.toLocalTime().time(), QLocale::ShortFormat);
}

bool AnswerBlockModel::deliver(const QString& message)
{
    if (!hasJob())
        return false;
    const bool sent = page()->actions()->continueJob(message);
    if (sent)
        m_sent = QDateTime::currentDateTime();
    m_failed = !sent;
    Q_EMIT changed();
    return sent;
}

} // namespace vimsel
