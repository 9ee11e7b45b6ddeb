#pragma once

#include "jobpage/AnswerBlockModel.h"

#include <QStringList>

namespace vimsel {

// A choose block: one pick, sent once to the job when it no longer works.
class ChoiceBlockModel : public AnswerBlockModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question MEMBER m_question NOTIFY changed)
    Q_PROPERTY(QStringList options MEMBER m_options NOTIFY changed)
    Q_PROPERTY(int chosen READ chosen NOTIFY changed)
    Q_PROPERTY(QStringList looks READ looks NOTIFY changed)
    Q_PROPERTY(bool rowsEnabled READ rowsEnabled NOTIFY changed)
    // "sent", "problem", "waiting" or "".
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY changed)

public:
    using AnswerBlockModel::AnswerBlockModel;

    int chosen() const { return m_chosen; }
    // Each option's look: "open", "waiting", "picked", "sent" or "aside".
    QStringList looks() const;
    bool rowsEnabled() const { return hasJob() && !waiting() && !isSent(); }
    QString footer() const;
    QString footerText() const;
    QString retryTitle() const;

    Q_INVOKABLE void send(int index);

    // For "<question>" I choose: <option>
    static QString message(const QString& question, const QString& option);
    // The option, or its first 27 characters and "…" when it has more than 28.
    static QString retryLabel(const QString& option);

private:
    QString m_question;
    QStringList m_options;
    int m_chosen = -1;
};

} // namespace vimsel
