#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

class ScreenStepRequest;

// What the screen-step card shows for the request's current step: its
// texts, which middle and bottom rows, and its buttons. The view only draws
// this and hands clicks back through press().
class ScreenStepCardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen steps")
    Q_PROPERTY(bool hasStep READ hasStep NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString ask READ ask NOTIFY changed)
    Q_PROPERTY(QString middle READ middle NOTIFY changed)
    Q_PROPERTY(QString middleText READ middleText NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QString bottom READ bottom NOTIFY changed)
    Q_PROPERTY(QString bottomText READ bottomText NOTIFY changed)

public:
    explicit ScreenStepCardLook(ScreenStepRequest& request, QObject* parent = nullptr);

    // The application named by an ask such as "In System Settings, open
    // Privacy"; none otherwise.
    static std::optional<QString> appName(const QString& ask);

    bool hasStep() const;
    QString kind() const;
    QString status() const;
    QString header() const;
    QString ask() const;
    // "failed", "instruction", "why", "settings" or "" (nothing).
    QString middle() const;
    QString middleText() const;
    // Each: {label, kind ("panel" or "primary"), enabled, action, help}.
    QVariantList buttons() const;
    // "note", "standingYes" or "" (nothing).
    QString bottom() const;
    QString bottomText() const;

    // "skip", "resend", "done", "willDo", "doIt", "allowJob",
    // "allowHalfHour" or "openSettings".
    Q_INVOKABLE void press(const QString& action);

Q_SIGNALS:
    void changed();

private:
    ScreenStepRequest& m_request;
};

} // namespace vimsel
