#pragma once

#include "onboarding/SignInLine.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

class CloudService;

// The welcome's sign-in page: which face it shows (signed in, loading,
// signed out), the browser sign-in's line, and the page's own flags. Every
// face follows the account client; the page only starts its sign-ins.
class AccountStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "signedIn", "loading" or "signedOut".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    // "failed", "other", "hint", "inBrowser", "finishing" or "loading".
    Q_PROPERTY(QString line READ lineKind NOTIFY changed)
    Q_PROPERTY(QString lineLead READ lineLead NOTIFY changed)
    Q_PROPERTY(QString lineDetail READ lineDetail NOTIFY changed)
    Q_PROPERTY(bool noticeCompact READ noticeCompact NOTIFY changed)
    Q_PROPERTY(bool useCode READ useCode WRITE setUseCode NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent WRITE setCodeSent NOTIFY changed)
    Q_PROPERTY(bool signUp READ signUp NOTIFY changed)
    Q_PROPERTY(bool slow READ slow NOTIFY changed)
    Q_PROPERTY(QString globeLine READ globeLine CONSTANT)
    // Empty without a usable https site: the terms line is then plain.
    Q_PROPERTY(QUrl termsPage READ termsPage CONSTANT)
    Q_PROPERTY(QUrl privacyPage READ privacyPage CONSTANT)

public:
    static constexpr double slowSeconds = 10;

    explicit AccountStepModel(QObject* parent = nullptr);
    explicit AccountStepModel(CloudService* cloud, QObject* parent = nullptr);
    ~AccountStepModel() override;

    QString face() const;
    QString title() const;
    QString email() const;
    SignInLine line() const;
    QString lineKind() const;
    QString lineLead() const { return line().lead; }
    QString lineDetail() const { return line().detail; }
    bool noticeCompact() const;
    bool useCode() const { return m_useCode; }
    void setUseCode(bool on);
    bool codeSent() const { return m_codeSent; }
    void setCodeSent(bool sent);
    bool signUp() const { return m_signUp; }
    bool slow() const { return m_slow; }
    QString globeLine() const;
    QUrl termsPage() const { return sitePage(QStringLiteral("/terms/")); }
    QUrl privacyPage() const { return sitePage(QStringLiteral("/privacy/")); }

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void createAccount();
    // "Open the page again" and the signed-out "Try again": the last intent again.
    Q_INVOKABLE void startAgain();
    Q_INVOKABLE void cancel();
    // The loading face's "Try again".
    Q_INVOKABLE void reloadAccount();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openPage(const QUrl& page);

Q_SIGNALS:
    void changed();

private:
    void follow();
    void armSlowTimer();
    QUrl sitePage(const QString& path) const;

    QPointer<CloudService> m_cloud;
    bool m_useCode = false;
    bool m_codeSent = false;
    bool m_signUp = false;
    bool m_slow = false;
    QString m_timedFace;
    std::unique_ptr<platform::Clock::Timer> m_slowTimer;
};

} // namespace vimsel
