#include "jobpage/FormBlockModel.h"

#include "kit/Graphemes.h"

#include <QVariantMap>

namespace vimsel {

QVariantList FormBlockModel::fieldList() const
{
    QVariantList out;
    for (const FormField& field : m_fields)
        out.append(QVariantMap{{QStringLiteral("label"), field.label}, {QStringLiteral("options"), field.options}});
    return out;
}

void FormBlockModel::setFieldList(const QVariantList& fields)
{
    QList<FormField> list;
    for (const QVariant& field : fields) {
        const QVariantMap map = field.toMap();
        list.append({map.value(QStringLiteral("label")).toString(), map.value(QStringLiteral("options")).toStringList()});
    }
    setFields(list);
}

void FormBlockModel::setFields(const QList<FormField>& fields)
{
    if (fields == m_fields)
        return;
    m_fields = fields;
    Q_EMIT changed();
}

void FormBlockModel::setAnswer(int field, const QString& text)
{
    const QString kept = Graphemes::left(text, answerLimit);
    if (m_values.value(field) == kept && m_values.contains(field))
        return;
    m_values.insert(field, kept);
    Q_EMIT changed();
}

void FormBlockModel::send()
{
    if (hasJob())
        deliver(message());
}

QString FormBlockModel::footer() const
{
    if (isSent())
        return {};
    if (failed())
        return QStringLiteral("problem");
    return waiting() ? QStringLiteral("waiting") : QString();
}

QString FormBlockModel::footerText() const
{
    const QString which = footer();
    if (which == u"problem")
        return QStringLiteral("Couldn't carry the job on just now. Your answers are kept.");
    if (which == u"waiting")
        return waitText(QStringLiteral("send this"));
    return {};
}

QString FormBlockModel::buttonTitle() const
{
    return failed() ? QStringLiteral("Send again") : QStringLiteral("Send to the job");
}

QString FormBlockModel::summary() const
{
    QStringList parts;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString value = m_values.value(i);
        parts.append(m_fields.at(i).label + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("\u2014") : value));
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString FormBlockModel::answerLine(int field, const QString& label) const
{
    return label + QStringLiteral(": ") + Graphemes::left(m_values.value(field).trimmed(), answerLimit);
}

QString FormBlockModel::message() const
{
    QStringList parts;
    for (int i = 0; i < m_fields.size(); ++i)
        parts.append(answerLine(i, m_fields.at(i).label));
    return QStringLiteral("Form ") + m_title + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

} // namespace vimsel
