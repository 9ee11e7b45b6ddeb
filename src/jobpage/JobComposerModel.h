#pragma once

#include "jobpage/PageBoundModel.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

// The box at the foot of the page: words to the job, noted while it works
// and carrying it on once it ended.
class JobComposerModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString sent READ sent NOTIFY changed)
    Q_PROPERTY(bool problem READ problem NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString sendHelp READ sendHelp NOTIFY changed)

public:
    static constexpr qsizetype messageLimit = 2000;
    static constexpr double sentLineSeconds = 8;

    using PageBoundModel::PageBoundModel;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString sent() const { return m_sent; }
    bool problem() const { return m_problem; }
    bool canSend() const;
    QString placeholder() const;
    QString sendHelp() const;

    Q_INVOKABLE void send();

    // "Sent at <time>: “<the message on one line, at most 60>”. " and what
    // the job does with it.
    static QString sentNoteLine(const QString& message, const QDateTime& at, bool working);

private:
    QString m_text;
    QString m_sent;
    bool m_problem = false;
    int m_sentCount = 0;
    std::unique_ptr<platform::Clock::Timer> m_hide;
};

} // namespace vimsel
