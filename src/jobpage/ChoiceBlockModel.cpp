#include "jobpage/ChoiceBlockModel.h"

#include "kit/Graphemes.h"

namespace vimsel {

QStringList ChoiceBlockModel::looks() const
{
    QStringList out;
    for (int i = 0; i < m_options.size(); ++i) {
        if (isSent())
            out.append(i == m_chosen ? QStringLiteral("sent") : QStringLiteral("aside"));
        else if (i == m_chosen)
            out.append(QStringLiteral("picked"));
        else
            out.append(waiting() ? QStringLiteral("waiting") : QStringLiteral("open"));
    }
    return out;
}

QString ChoiceBlockModel::footer() const
{
    if (isSent())
        return QStringLiteral("sent");
    if (failed() && m_chosen >= 0)
        return QStringLiteral("problem");
    if (waiting())
        return QStringLiteral("waiting");
    return {};
}

QString ChoiceBlockModel::footerText() const
{
    const QString which = footer();
    if (which == u"sent")
        return sentAtText(*sentAt()) + QStringLiteral(". The job is carrying on.");
    if (which == u"problem")
        return QStringLiteral("Couldn't carry the job on just now. Your choice is kept.");
    if (which == u"waiting")
        return waitText(QStringLiteral("choose"));
    return {};
}

QString ChoiceBlockModel::retryTitle() const
{
    if (m_chosen < 0 || m_chosen >= m_options.size())
        return {};
    return QStringLiteral("Send ") + retryLabel(m_options.at(m_chosen)) + QStringLiteral(" again");
}

void ChoiceBlockModel::send(int index)
{
    if (isSent() || !hasJob() || index < 0 || index >= m_options.size())
        return;
    m_chosen = index;
    deliver(message(m_question, m_options.at(index)));
}

QString ChoiceBlockModel::message(const QString& question, const QString& option)
{
    return QStringLiteral("For \"") + question + QStringLiteral("\" I choose: ") + option;
}

QString ChoiceBlockModel::retryLabel(const QString& option)
{
    return Graphemes::count(option) > 28 ? Graphemes::left(option, 27) + u'\u2026' : option;
}

} // namespace vimsel
