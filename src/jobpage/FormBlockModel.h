#pragma once

#include "jobpage/AnswerBlockModel.h"
#include "jobpage/PageBlock.h"

#include <QHash>
#include <QVariantList>

namespace vimsel {

// A form block: answers typed or picked per field, sent as one message.
class FormBlockModel : public AnswerBlockModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    // Each field as "label" and "options".
    Q_PROPERTY(QVariantList fields READ fieldList WRITE setFieldList NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    static constexpr qsizetype answerLimit = 300;

    using AnswerBlockModel::AnswerBlockModel;

    QVariantList fieldList() const;
    void setFieldList(const QVariantList& fields);
    void setFields(const QList<FormField>& fields);

    Q_INVOKABLE QString answer(int field) const { return m_values.value(field); }
    // Keeps the first 300 characters.
    Q_INVOKABLE void setAnswer(int field, const QString& text);
    Q_INVOKABLE void send();

    QString footer() const;
    QString footerText() const;
    QString buttonTitle() const;
    // The answers as stored, "—" for none, joined with " · ".
    QString summary() const;
    // "Form <title>: " and the fields' answer lines joined with "; ".
    QString message() const;
    // The label, ": " and the field's answer trimmed and cut to 300.
    QString answerLine(int field, const QString& label) const;

private:
    QString m_title;
    QList<FormField> m_fields;
    QHash<int, QString> m_values;
};

} // namespace vimsel
