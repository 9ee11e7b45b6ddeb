/*
 * Runs a two-stage sign-in as coroutines: sendCode asks the account client for a code, and verify
 * checks the typed one. m_busy is set before either request starts and cleared when it returns, so
 * neither a second request nor a prefill gets in between. Results land in m_status and m_problem,
 * and a problem takes precedence when statusKind is read.
 */
#include "onboarding/CodeSignInModel.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"
#include "onboarding/AccountViews.h"

namespace vimsel {

CodeSignInModel::CodeSignInModel(QObject* parent) : CodeSignInModel(AccountViews::shared().cloud, parent) {}

CodeSignInModel::CodeSignInModel(CloudService* cloud, QObject* parent) : QObject(parent), m_cloud(cloud)
{
    if (m_cloud) {
        connect(m_cloud, &CloudService::signInPrefillChanged, this, &CodeSignInModel::takePrefill);
        // A prefill set before this model was connected raised no signal here, so it is picked up
        // at once.
        takePrefill();
    }
}

QString CodeSignInModel::trimmed(const QString& text)
{
    return trimmedCharacters(text, QStringLiteral(" \t"));
}

void CodeSignInModel::setEmail(const QString& email)
{
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT changed();
}

void CodeSignInModel::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT changed();
}

QString CodeSignInModel::statusKind() const
{
    if (m_problem)
        return QStringLiteral("problem");
    // The kind is found by comparing texts, so a status must be stored exactly as its constant to
    // be recognised.
    if (m_status == QLatin1String(inboxStatus))
        return QStringLiteral("inbox");
    if (m_status == QLatin1String(devStatus))
        return QStringLiteral("dev");
    return m_status.isEmpty() ? QStringLiteral("none") : QStringLiteral("plain");
}

bool CodeSignInModel::canVerify() const
{
    // At least six characters must remain after trimming: " 12 34 " leaves five and is refused.
    return !m_busy && Graphemes::count(trimmed(m_code)) > 5;
}

void CodeSignInModel::setAwaitingCode(bool awaiting)
{
    if (awaiting == m_awaitingCode)
        return;
    m_awaitingCode = awaiting;
    Q_EMIT awaitingCodeChanged();
}

void CodeSignInModel::sendCode()
{
    if (!canSend() || !m_cloud)
        return;
    m_busy = true;
    m_status.clear();
    m_problem.reset();
    Q_EMIT changed();
    runSend(this, m_cloud, trimmed(m_email));
}

// Static with guarded pointers, so that `self` can be tested after the wait. The address is passed
// by value because the field can be edited meanwhile.
QCoro::Task<> CodeSignInModel::runSend(QPointer<CodeSignInModel> self, QPointer<CloudService> cloud, QString email)
{
    // A QCoro task starts running at once, so the caller's m_cloud check still holds here.
    const CloudResult<std::optional<QString>> sent = co_await cloud->startCodeSignIn(email, false);
    if (!self)
        co_return;
    if (sent) {
        self->setAwaitingCode(true);
        if (const std::optional<QString>& code = sent.value()) {
            self->m_code = *code;
            self->m_status = QString::fromLatin1(devStatus);
        } else {
            self->m_status = QString::fromLatin1(inboxStatus);
        }
    } else {
        self->m_problem = sent.error().description();
    }
    self->m_busy = false;
    Q_EMIT self->changed();
}

void CodeSignInModel::verify()
{
    if (!canVerify() || !m_cloud)
        return;
    m_busy = true;
    m_problem.reset();
    Q_EMIT changed();
    runVerify(this, m_cloud, trimmed(m_email), trimmed(m_code));
}

QCoro::Task<> CodeSignInModel::runVerify(QPointer<CodeSignInModel> self, QPointer<CloudService> cloud, QString email,
                                         QString code)
{
    const CloudResult<void> verified = co_await cloud->verifyCode(email, code);
    if (!self)
        co_return;
    if (verified) {
        self->m_status.clear();
        self->setAwaitingCode(false);
    } else {
        // m_awaitingCode stays set on failure, which makes offersNewCode true.
        self->m_problem = verified.error().description();
    }
    self->m_busy = false;
    Q_EMIT self->changed();
}

void CodeSignInModel::useDifferentEmail()
{
    setAwaitingCode(false);
    m_code.clear();
    m_problem.reset();
    Q_EMIT changed();
}

void CodeSignInModel::returnInEmail()
{
    if (canSend())
        sendCode();
}

void CodeSignInModel::returnInCode()
{
    if (canVerify())
        verify();
}

void CodeSignInModel::takePrefill()
{
    // A prefill that arrives during a request stays with the client, so the form does not change
    // under that request.
    if (!m_cloud || m_busy || !m_cloud->signInPrefill())
        return;
    // Copied out first, as the next call clears the source.
    const QString address = *m_cloud->signInPrefill();
    m_cloud->clearSignInPrefill();
    m_email = address;
    setAwaitingCode(false);
    m_problem.reset();
    m_status = QString::fromLatin1(prefillStatus);
    Q_EMIT changed();
}

} // namespace vimsel
