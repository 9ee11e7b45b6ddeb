#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;

// The Account page: signed in or out as the account client says, the
// page's own refreshes (the latest one decides the line), sign-out and the
// account's deletion. Made afresh on every visit; each visit refreshes once.
// Work that ends after the page is gone writes nothing. Main thread.
class AccountPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString lede READ lede NOTIFY changed)
    Q_PROPERTY(QString refreshLine READ refreshLine NOTIFY changed)
    Q_PROPERTY(QString browserSignIn READ browserSignIn NOTIFY changed)
    Q_PROPERTY(bool browserSignInProblem READ browserSignInProblem NOTIFY changed)
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY changed)
    Q_PROPERTY(QString deleteDetail READ deleteDetail NOTIFY changed)
    Q_PROPERTY(QString deleteButton READ deleteButton NOTIFY changed)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY changed)
    Q_PROPERTY(QUrl codeSignInForm READ codeSignInForm CONSTANT)

public:
    struct Inputs {
        CloudService* cloud = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // The relative words of a past moment ("5 minutes ago").
        std::function<QString(const QDateTime& moment, const QDateTime& now)> relative;
        // The e-mailed code form's view; empty until the sign-in form exists.
        QUrl codeSignInForm;
    };

    explicit AccountPageModel(Inputs inputs, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/AccountPage.qml")); }

    bool signedIn() const;
    QString lede() const;
    // Worked out when read, never by a timer.
    QString refreshLine() const;
    QString browserSignIn() const;
    // "Couldn't …", "This sign-in link …" or "… didn't load …".
    static bool isProblem(const QString& status);
    bool browserSignInProblem() const { return isProblem(browserSignIn()); }
    QString deleteError() const { return m_deleteError; }
    QString deleteDetail() const;
    QString deleteButton() const;
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool shown);
    QUrl codeSignInForm() const { return m_in.codeSignInForm; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void startBrowserSignIn(bool createAccount);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runRefresh(QPointer<AccountPageModel> self, QPointer<CloudService> cloud, int generation);
    static QCoro::Task<> runDelete(QPointer<AccountPageModel> self, QPointer<CloudService> cloud);

    Inputs m_in;
    QPointer<CloudService> m_cloud;
    int m_refreshes = 0;
    std::optional<QDateTime> m_updated;
    bool m_refreshFailed = false;
    QString m_deleteError;
    bool m_confirmDelete = false;
};

} // namespace vimsel
