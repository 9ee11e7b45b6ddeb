#include "jobpage/ReviewBlockModel.h"

#include <QVariantList>

#include <algorithm>

namespace vimsel {

QVariantList ReviewBlockModel::selectedList() const
{
    QList<int> sorted(m_selected.cbegin(), m_selected.cend());
    std::sort(sorted.begin(), sorted.end());
    QVariantList out;
    for (const int index : sorted)
        out.append(index);
    return out;
}

QString ReviewBlockModel::approveTitle() const
{
    return m_selected.isEmpty() ? QStringLiteral("Approve selected")
                                : QStringLiteral("Approve %1 selected").arg(m_selected.size());
}

QString ReviewBlockModel::footer() const
{
    if (isSent())
        return QStringLiteral("sent");
    if (failed())
        return QStringLiteral("problem");
    return waiting() ? QStringLiteral("waiting") : QString();
}

QString ReviewBlockModel::footerText() const
{
    const QString which = footer();
    if (which == u"sent")
        return sentAtText(*sentAt()) + QStringLiteral(": ")
            + (m_skipped || m_selected.isEmpty() ? QStringLiteral("skipped.")
                                                 : QStringLiteral("approved %1.").arg(m_selected.size()));
    if (which == u"problem")
        return QStringLiteral("Couldn't carry the job on just now. Your picks are kept.");
    if (which == u"waiting")
        return waitText(QStringLiteral("approve"));
    return {};
}

void ReviewBlockModel::toggle(int index)
{
    if (isSent() || index < 0 || index >= m_items.size())
        return;
    if (!m_selected.remove(index))
        m_selected.insert(index);
    Q_EMIT changed();
}

void ReviewBlockModel::approve()
{
    QList<int> sorted(m_selected.cbegin(), m_selected.cend());
    std::sort(sorted.begin(), sorted.end());
    send(sorted);
}

void ReviewBlockModel::send(const QList<int>& indices)
{
    if (!hasJob() || isSent())
        return;
    QStringList approved;
    for (const int index : indices)
        if (index >= 0 && index < m_items.size())
            approved.append(m_items.at(index));
    m_skipped = indices.isEmpty();
    deliver(message(m_question, approved));
}

QString ReviewBlockModel::message(const QString& question, const QStringList& approved)
{
    return QStringLiteral("Review ") + question + QStringLiteral(" \u2014 approved: ")
        + (approved.isEmpty() ? QStringLiteral("none") : approved.join(QStringLiteral("; ")));
}

} // namespace vimsel
