#include "jobpage/AnswerBlockModel.h"

#include "jobpage/PageModel.h"

#include <QLocale>

namespace vimsel {

void AnswerBlockModel::setPage(PageModel* page)
{
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (m_page)
        connect(m_page, &PageModel::changed, this, &AnswerBlockModel::changed);
    Q_EMIT changed();
}

bool AnswerBlockModel::hasJob() const
{
    return m_page && m_page->job();
}

bool AnswerBlockModel::waiting() const
{
    return hasJob() && m_page->job()->status == Job::Status::working && !m_sent;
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
    const bool sent = m_page->actions()->continueJob(message);
    if (sent)
        m_sent = QDateTime::currentDateTime();
    m_failed = !sent;
    Q_EMIT changed();
    return sent;
}

} // namespace vimsel
