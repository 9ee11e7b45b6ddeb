/*
 * Presents the cloud account to the settings page and runs its requests. Account state is read
 * live from CloudService, whose signals are passed on as changed; the model itself keeps only the
 * outcome of its own refreshes and deletion and the confirmation flag. Requests run as static
 * coroutines holding guarded pointers, so the page may be destroyed while one is under way.
 */
#include "settingsui/AccountPageModel.h"

#include "cloud/CloudService.h"
#include "settingsui/RelativeDateWords.h"

namespace vimsel {

AccountPageModel::AccountPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_cloud(m_in.cloud)
{
    // Fills in the default wording, so refreshLine() can call it without a check.
    if (!m_in.relative)
        m_in.relative = [](const QDateTime& moment, const QDateTime& now) { return relativeDateWords(moment, now); };
    if (m_cloud) {
        connect(m_cloud, &CloudService::accountChanged, this, &AccountPageModel::changed);
        connect(m_cloud, &CloudService::browserSignInChanged, this, &AccountPageModel::changed);
    }
    // The visit's own refresh; without a cloud service it does nothing and the line stays empty.
    refresh();
}

bool AccountPageModel::signedIn() const
{
    return m_cloud && m_cloud->hasAccount();
}

QString AccountPageModel::lede() const
{
    if (!signedIn())
        return QStringLiteral("Sign in for Vimsel's AI, natural voices and background jobs.");
    return QStringLiteral("Signed in as ") + m_cloud->accountEmail() + QStringLiteral(".");
}

QString AccountPageModel::refreshLine() const
{
    // A failure hides the time of an earlier success but does not erase it. While a new refresh
    // runs, the previous line stays, since neither field is reset at its start.
    if (m_refreshFailed)
        return QStringLiteral("Couldn't refresh. Try again in a moment.");
    if (!m_updated)
        return QString();
    const QDateTime now = m_in.now();
    // At 59 seconds it still says "just now"; from 60 the relative words take over. A clock set
    // back gives a negative difference, which also reads as "just now".
    if (m_updated->secsTo(now) < 60)
        return QStringLiteral("Updated just now");
    return QStringLiteral("Updated ") + m_in.relative(*m_updated, now);
}

QString AccountPageModel::browserSignIn() const
{
    return m_cloud ? m_cloud->browserSignIn() : QString();
}

// Judges by wording alone, so the status texts and these three phrases must change together. The
// first two must open the text; the last may stand anywhere in it.
bool AccountPageModel::isProblem(const QString& status)
{
    return status.startsWith(QLatin1String("Couldn't")) || status.startsWith(QLatin1String("This sign-in link"))
           || status.contains(QLatin1String("didn't load"));
}

QString AccountPageModel::deleteDetail() const
{
    return m_deleteError.isEmpty() ? QStringLiteral("Removes the account and everything Vimsel Cloud keeps for it.")
                                   : m_deleteError;
}

QString AccountPageModel::deleteButton() const
{
    return m_deleteError.isEmpty() ? QStringLiteral("Delete account…") : QStringLiteral("Try again");
}

void AccountPageModel::setConfirmDelete(bool shown)
{
    // Stops a needless signal, and the loop a two-way QML binding could otherwise enter.
    if (m_confirmDelete == shown)
        return;
    m_confirmDelete = shown;
    Q_EMIT changed();
}

void AccountPageModel::refresh()
{
    // Each call takes the next number. If refresh 2 starts while 1 is waiting, the result of 1 no
    // longer matches m_refreshes and is dropped, whichever ends first.
    if (m_cloud)
        runRefresh(this, m_cloud, ++m_refreshes);
}

// Static, with its pointers passed by value: they are copied into the coroutine's frame, whereas a
// member's plain "this" could dangle after the wait. The caller has checked cloud, which is used
// before the first suspension.
QCoro::Task<> AccountPageModel::runRefresh(QPointer<AccountPageModel> self, QPointer<CloudService> cloud,
                                           int generation)
{
    const CloudResult<void> result = co_await cloud->refreshAccount();
    // A later refresh decides the line; a page gone takes nothing.
    if (!self || generation != self->m_refreshes)
        co_return;
    if (result) {
        self->m_updated = self->m_in.now();
        self->m_refreshFailed = false;
    } else {
        self->m_refreshFailed = true;
    }
    Q_EMIT self->changed();
}

void AccountPageModel::signOut()
{
    if (!m_cloud)
        return;
    // The service comes in as a parameter, not a capture: the lambda object is gone after this
    // statement, but parameters live in the coroutine's frame.
    [](QPointer<CloudService> cloud) -> QCoro::Task<> { co_await cloud->signOut(); }(m_cloud);
}

void AccountPageModel::deleteAccount()
{
    // The confirmation closes at once, before the outcome is known.
    setConfirmDelete(false);
    if (m_cloud)
        runDelete(this, m_cloud);
}

QCoro::Task<> AccountPageModel::runDelete(QPointer<AccountPageModel> self, QPointer<CloudService> cloud)
{
    const CloudResult<void> result = co_await cloud->deleteAccount();
    // Success writes nothing here. A failure stores its description, which deleteDetail() then
    // shows in place of the usual text while deleteButton() turns to "Try again".
    if (!self || result)
        co_return;
    self->m_deleteError = result.error().description();
    Q_EMIT self->changed();
}

void AccountPageModel::startBrowserSignIn(bool createAccount)
{
    if (m_cloud)
        m_cloud->startBrowserSignIn(createAccount);
}

} // namespace vimsel
