/*
 * Keeps the account, sign-in line and prefilled address that views bind to. Each setter returns
 * early when nothing changes and stores the new value before it signals, so handlers read the
 * current state.
 */
#include "cloud/CloudService.h"

#include "kit/Graphemes.h"

#include <QPointer>

namespace vimsel {

CloudService::CloudService(QObject* parent)
    : QObject(parent)
{
}

void CloudService::prefillSignIn(const QString& email)
{
    const QString trimmed = email.trimmed();
    if (!trimmed.contains(QLatin1Char('@')) || Graphemes::count(trimmed) > 254)
        return;
    if (m_signInPrefill == trimmed)
        return;
    m_signInPrefill = trimmed;
    Q_EMIT signInPrefillChanged();
}

void CloudService::clearSignInPrefill()
{
    if (!m_signInPrefill)
        return;
    m_signInPrefill.reset();
    Q_EMIT signInPrefillChanged();
}

void CloudService::noteAgentFailure(const QString&)
{
    // The pointer is a parameter, not a capture, because parameters are copied into the coroutine
    // frame while captures die with the temporary lambda.
    [](QPointer<CloudService> self) -> QCoro::Task<> {
        if (self)
            co_await self->refreshAccount();
    }(this);
}

void CloudService::setAccount(std::optional<CloudAccount> account)
{
    if (m_account == account)
        return;
    m_account = std::move(account);
    Q_EMIT accountChanged();
}

void CloudService::setBrowserSignIn(const QString& text)
{
    if (m_browserSignIn == text)
        return;
    m_browserSignIn = text;
    Q_EMIT browserSignInChanged();
}

} // namespace vimsel
