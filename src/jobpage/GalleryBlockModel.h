#pragma once

#include "jobpage/AnswerBlockModel.h"
#include "jobpage/PageBlock.h"

#include <QSet>
#include <QVariantList>

namespace vimsel {

// A gallery block: one picture picked and sent to the job by its caption.
class GalleryBlockModel : public AnswerBlockModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question MEMBER m_question NOTIFY changed)
    // Each picture as "caption" and "source".
    Q_PROPERTY(QVariantList items READ itemList WRITE setItemList NOTIFY changed)
    Q_PROPERTY(int picked READ picked NOTIFY changed)
    // "sent", "problem", "waiting" or "".
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY changed)
    // Each caption, with " · picture didn't load" when its picture is missing.
    Q_PROPERTY(QStringList captions READ captions NOTIFY changed)

public:
    using AnswerBlockModel::AnswerBlockModel;

    QVariantList itemList() const;
    void setItemList(const QVariantList& items);
    int picked() const { return m_picked; }
    QString footer() const;
    QString footerText() const;
    QString retryTitle() const;
    QStringList captions() const;

    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void markBroken(int index);
    // No https address of a public host, and no picture of output/ to show.
    Q_INVOKABLE bool sourceMissing(const QString& source) const;

private:
    QString m_question;
    QList<GalleryItem> m_items;
    int m_picked = -1;
    QSet<int> m_broken;
};

} // namespace vimsel
