#pragma once

#include "jobpage/PageBoundModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {


// What the page's answer blocks share: the page and its job, whether the
// answer waits for the job to finish, whether it was sent or failed. The
// state lives as long as the block's view and is never stored.
class AnswerBlockModel : public PageBoundModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasJob READ hasJob NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(bool sent READ isSent NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    using PageBoundModel::PageBoundModel;

    bool hasJob() const;
    // The job still works and nothing was sent.
    bool waiting() const;
    bool isSent() const { return m_sent.has_value(); }
    bool failed() const { return m_failed; }
    const std::optional<QDateTime>& sentAt() const { return m_sent; }

    // "You can <verb> when the job finishes. To steer it now, write in the
    // box below."
    static QString waitText(const QString& verb);
    // "Sent at " and the time of day in the locale's short style.
    static QString sentAtText(const QDateTime& when);

protected:
    // Carries the job on with `message`; records a send or a failure.
    bool deliver(const QString& message);

private:
    std::optional<QDateTime> m_sent;
    bool m_failed = false;
};

} // namespace vimsel
