#pragma once

#include "kit/mark/MarkState.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the crash-report card shows for one stage of the reports.
struct CrashReportLook {
    Q_GADGET
    QML_VALUE_TYPE(crashReportLook)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QColor kindColor MEMBER kindColor CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int textLines MEMBER textLines CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    Q_PROPERTY(bool showsCheck MEMBER showsCheck CONSTANT)
    Q_PROPERTY(bool closable MEMBER closable CONSTANT)
    Q_PROPERTY(QString closeLabel MEMBER closeLabel CONSTANT)
    Q_PROPERTY(bool showsCountdown MEMBER showsCountdown CONSTANT)
    Q_PROPERTY(bool showsNotNow MEMBER showsNotNow CONSTANT)
    Q_PROPERTY(QString mainButton MEMBER mainButton CONSTANT)
    Q_PROPERTY(bool working MEMBER working CONSTANT)

public:
    enum class Action { None, Send, SignIn };

    QString kind = QStringLiteral("Crash report");
    QColor kindColor = QColor(143, 227, 245);
    QString title = QStringLiteral("Vimsel crashed last time.");
    QString text;
    int textLines = 2;
    QColor textColor = QColor(201, 201, 212);
    bool showsCheck = false;   // the check mark before "Sent. Thank you."
    bool closable = true;      // the close button
    QString closeLabel = QStringLiteral("Close");
    bool showsCountdown = false; // the seconds left beside the kind label
    bool showsNotNow = false;
    QString mainButton;        // empty: no main button
    Action mainAction = Action::None;
    bool working = false;      // the corner mark works (while sending)

    MarkState markState() const { return working ? MarkState::working(0, 0) : MarkState::idle(); }

    bool operator==(const CrashReportLook&) const = default;
};

} // namespace vimsel
