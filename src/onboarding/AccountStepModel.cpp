#include "onboarding/AccountStepModel.h"

#include "cloud/CloudService.h"
#include "onboarding/AccountViews.h"
#include "platform/ChildProcess.h"


namespace vimsel {

AccountStepModel::AccountStepModel(QObject* parent) : AccountStepModel(AccountViews::shared().cloud, parent) {}

AccountStepModel::AccountStepModel(CloudService* cloud, QObject* parent) : QObject(parent), m_cloud(cloud)
{
    if (m_cloud) {
        connect(m_cloud, &CloudService::accountChanged, this, &AccountStepModel::follow);
        connect(m_cloud, &CloudService::tokenChanged, this, &AccountStepModel::follow);
        connect(m_cloud, &CloudService::browserSignInChanged, this, &AccountStepModel::changed);
        // A sign-in link with an address opens the code card; the form takes it.
        connect(m_cloud, &CloudService::signInPrefillChanged, this, [this] {
            if (m_cloud->signInPrefill())
                setUseCode(true);
        });
        if (m_cloud->signInPrefill())
            m_useCode = true;
    }
    armSlowTimer();
}

AccountStepModel::~AccountStepModel() = default;

QString AccountStepModel::face() const
{
    if (!m_cloud)
        return QStringLiteral("signedOut");
    if (m_cloud->hasAccount())
        return QStringLiteral("signedIn");
    return m_cloud->storedToken() ? QStringLiteral("loading") : QStringLiteral("signedOut");
}

QString AccountStepModel::title() const
{
    return face() == QLatin1String("signedOut") ? QStringLiteral("Welcome to Vimsel.") : QStringLiteral("You're in.");
}

QString AccountStepModel::email() const
{
    return m_cloud ? m_cloud->accountEmail() : QString();
}

SignInLine AccountStepModel::line() const
{
    return SignInLine(m_cloud ? m_cloud->browserSignIn() : QString());
}

QString AccountStepModel::lineKind() const
{
    switch (line().kind) {
    case SignInLine::Kind::failed:
        return QStringLiteral("failed");
    case SignInLine::Kind::other:
        return QStringLiteral("other");
    case SignInLine::Kind::hint:
        return QStringLiteral("hint");
    case SignInLine::Kind::inBrowser:
        return QStringLiteral("inBrowser");
    case SignInLine::Kind::finishing:
        return QStringLiteral("finishing");
    case SignInLine::Kind::loading:
        return QStringLiteral("loading");
    }
    return QStringLiteral("hint");
}

bool AccountStepModel::noticeCompact() const
{
    return face() == QLatin1String("signedOut") && line().lead.endsWith(QLatin1Char(':'));
}

void AccountStepModel::setUseCode(bool on)
{
    if (on == m_useCode)
        return;
    m_useCode = on;
    // A later opening starts a new form.
    if (!on)
        m_codeSent = false;
    Q_EMIT changed();
}

void AccountStepModel::setCodeSent(bool sent)
{
    if (sent == m_codeSent)
        return;
    m_codeSent = sent;
    Q_EMIT changed();
}

QString AccountStepModel::globeLine() const
{
    const QUrl site(m_cloud ? m_cloud->accountSite().trimmed() : QString());
    const QString host = site.host().isEmpty() ? QStringLiteral("the Vimsel website") : site.host();
    return QStringLiteral("Both buttons open ") + host
           + QStringLiteral(" in your browser and bring you straight back here.");
}

QUrl AccountStepModel::sitePage(const QString& path) const
{
    QString site = m_cloud ? m_cloud->accountSite().trimmed() : QString();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    const QUrl page(site + path, QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty())
        return {};
    return page;
}

void AccountStepModel::signIn()
{
    m_signUp = false;
    Q_EMIT changed();
    if (m_cloud)
        m_cloud->startBrowserSignIn(false);
}

void AccountStepModel::createAccount()
{
    m_signUp = true;
    Q_EMIT changed();
    if (m_cloud)
        m_cloud->startBrowserSignIn(true);
}

void AccountStepModel::startAgain()
{
    if (m_cloud)
        m_cloud->startBrowserSignIn(m_signUp);
}

void AccountStepModel::cancel()
{
    if (m_cloud)
        m_cloud->cancelBrowserSignIn();
}

void AccountStepModel::reloadAccount()
{
    if (!m_cloud)
        return;
    [](QPointer<CloudService> cloud) -> QCoro::Task<> {
        if (cloud)
            (void)co_await cloud->refreshAccount();
    }(m_cloud);
}

void AccountStepModel::signOut()
{
    if (!m_cloud)
        return;
    [](QPointer<CloudService> cloud) -> QCoro::Task<> {
        if (cloud)
            co_await cloud->signOut();
    }(m_cloud);
}

void AccountStepModel::openPage(const QUrl& page)
{
    if (page.scheme() == QLatin1String("https"))
        platform::ChildProcess::openOutsideAddress(page);
}

void AccountStepModel::follow()
{
    armSlowTimer();
    Q_EMIT changed();
}

// Ten seconds of the loading face without an account bring the slow note;
// the note goes with the loading face.
void AccountStepModel::armSlowTimer()
{
    const QString now = face();
    if (now == m_timedFace)
        return;
    m_timedFace = now;
    m_slowTimer.reset();
    m_slow = false;
    if (now != QLatin1String("loading"))
        return;
    QPointer<AccountStepModel> self(this);
    m_slowTimer = AccountViews::shared().waitClock().after(slowSeconds, [self] {
        if (!self)
            return;
        self->m_slow = true;
        Q_EMIT self->changed();
    });
}

} // namespace vimsel
