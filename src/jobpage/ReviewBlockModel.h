#pragma once

#include "jobpage/AnswerBlockModel.h"

#include <QSet>
#include <QStringList>

namespace vimsel {

// A review block: approve any of its items, or skip; sent once.
class ReviewBlockModel : public AnswerBlockModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question MEMBER m_question NOTIFY changed)
    Q_PROPERTY(QStringList items MEMBER m_items NOTIFY changed)
    Q_PROPERTY(QVariantList selected READ selectedList NOTIFY changed)
    Q_PROPERTY(QString approveTitle READ approveTitle NOTIFY changed)
    // "sent", "problem", "waiting" or "".
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)

public:
    using AnswerBlockModel::AnswerBlockModel;

    QVariantList selectedList() const;
    Q_INVOKABLE bool isSelected(int index) const { return m_selected.contains(index); }
    QString approveTitle() const;
    QString footer() const;
    QString footerText() const;

    Q_INVOKABLE void toggle(int index);
    // The selection in ascending order.
    Q_INVOKABLE void approve();
    Q_INVOKABLE void skip() { send({}); }
    void send(const QList<int>& indices);

    // "Review <question> — approved: " and the items joined with "; ", or "none".
    static QString message(const QString& question, const QStringList& approved);

private:
    QString m_question;
    QStringList m_items;
    QSet<int> m_selected;
    bool m_skipped = false;
};

} // namespace vimsel
