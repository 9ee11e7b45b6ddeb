#include "jobpage/QuizBlockModel.h"

#include <QVariantMap>

namespace vimsel {

QVariantList QuizBlockModel::optionList() const
{
    QVariantList out;
    for (const QuizOption& option : m_options)
        out.append(QVariantMap{{QStringLiteral("text"), option.text}, {QStringLiteral("correct"), option.correct}});
    return out;
}

void QuizBlockModel::setOptionList(const QVariantList& options)
{
    QList<QuizOption> list;
    for (const QVariant& option : options) {
        const QVariantMap map = option.toMap();
        list.append({map.value(QStringLiteral("text")).toString(), map.value(QStringLiteral("correct")).toBool()});
    }
    if (list == m_options)
        return;
    m_options = list;
    Q_EMIT changed();
}

QVariantList QuizBlockModel::rows() const
{
    QVariantList out;
    for (int i = 0; i < m_options.size(); ++i) {
        QString look = QStringLiteral("plain");
        QString label;
        if (m_selected) {
            if (m_options.at(i).correct) {
                look = QStringLiteral("right");
                label = i == *m_selected ? QStringLiteral("Right answer \u00b7 your pick") : QStringLiteral("Right answer");
            } else if (i == *m_selected) {
                look = QStringLiteral("wrong");
                label = QStringLiteral("Your pick");
            } else {
                look = QStringLiteral("dim");
            }
        }
        out.append(QVariantMap{{QStringLiteral("look"), look}, {QStringLiteral("label"), label}});
    }
    return out;
}

QString QuizBlockModel::verdict() const
{
    if (!m_selected)
        return {};
    const bool right = *m_selected < m_options.size() && m_options.at(*m_selected).correct;
    return right ? QStringLiteral("Right. ") : QStringLiteral("Not quite. ");
}

void QuizBlockModel::pick(int index)
{
    if (m_selected || index < 0 || index >= m_options.size())
        return;
    m_selected = index;
    Q_EMIT changed();
}

} // namespace vimsel
