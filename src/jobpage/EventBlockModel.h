#pragma once

#include "jobpage/PageBoundModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

// An event block: its date line, and "Add to Calendar" writing a calendar
// file into the job's tmp/ and opening it with the desktop's calendar.
class EventBlockModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QDateTime start MEMBER m_start NOTIFY changed)
    Q_PROPERTY(QVariant end MEMBER m_end NOTIFY changed)
    Q_PROPERTY(QVariant location MEMBER m_location NOTIFY changed)
    Q_PROPERTY(QString whenText READ whenText NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    using PageBoundModel::PageBoundModel;

    // Weekday, day and month in the locale's words and the short time,
    // " – " and the end's when there is one.
    QString whenText() const;
    bool failed() const { return m_failed; }

    Q_INVOKABLE void addToCalendar();

private:
    QString dayAndTime(const QDateTime& moment) const;

    QString m_title;
    QDateTime m_start;
    QVariant m_end;
    QVariant m_location;
    bool m_failed = false;
};

} // namespace vimsel
