#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

class CloudService;

// The e-mailed code sign-in: an e-mail block that asks for a code, a code
// block that checks it, and the line under them. Works on the process's
// account client; a request whose form is gone writes nothing. Main thread.
class CodeSignInModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool awaitingCode READ awaitingCode NOTIFY awaitingCodeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // "problem", "inbox", "dev", "plain" or "none": what the line under the blocks shows.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    Q_PROPERTY(bool offersNewCode READ offersNewCode NOTIFY changed)
    // "Enter the 6-digit code sent to " comes before the address as typed.
    Q_PROPERTY(QString codeHeading READ codeHeading NOTIFY changed)

public:
    static constexpr const char* inboxStatus = "Check your inbox.";
    static constexpr const char* devStatus = "Development server: code filled in for you.";
    static constexpr const char* prefillStatus = "Press Send code to get your sign-in code.";

    explicit CodeSignInModel(QObject* parent = nullptr);
    // On a given client (tests); the default is the process's.
    explicit CodeSignInModel(CloudService* cloud, QObject* parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString& email);
    QString code() const { return m_code; }
    void setCode(const QString& code);
    bool awaitingCode() const { return m_awaitingCode; }
    bool busy() const { return m_busy; }
    QString status() const { return m_status; }
    QString statusKind() const;
    const std::optional<QString>& problem() const { return m_problem; }
    QString problemText() const { return m_problem.value_or(QString()); }
    bool canSend() const { return !m_busy && m_email.contains(QLatin1Char('@')); }
    bool canVerify() const;
    bool offersNewCode() const { return m_problem.has_value() && m_awaitingCode; }
    QString codeHeading() const { return m_email; }

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void useDifferentEmail();
    // Return in a field acts only where its button would.
    Q_INVOKABLE void returnInEmail();
    Q_INVOKABLE void returnInCode();
    void takePrefill();

    // Spaces and tabs off both ends; line breaks stay.
    static QString trimmed(const QString& text);

Q_SIGNALS:
    void changed();
    void awaitingCodeChanged();

private:
    static QCoro::Task<> runSend(QPointer<CodeSignInModel> self, QPointer<CloudService> cloud, QString email);
    static QCoro::Task<> runVerify(QPointer<CodeSignInModel> self, QPointer<CloudService> cloud, QString email,
                                   QString code);
    void setAwaitingCode(bool awaiting);

    QPointer<CloudService> m_cloud;
    QString m_email;
    QString m_code;
    bool m_awaitingCode = false;
    QString m_status;
    std::optional<QString> m_problem;
    bool m_busy = false;
};

} // namespace vimsel
