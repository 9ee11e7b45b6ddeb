/*
 * Leads the user from an unclean quit to a sent report by way of a card in the notch.
 * checkPreviousLaunch() keeps the crash text in m_pending and shows the card after a delay; its
 * main button runs sendPending() or openSignIn(), and runSend() turns the outcome into the next
 * stage. What the card shows is worked out by look() from the stage and the countdown, so both are
 * changed through setStage() and setLife(), which announce it.
 */
#include "app/CrashReports.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"
#include "store/DiagnosticLog.h"

#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace vimsel {

namespace {

const QString sentMessage = QStringLiteral("Sent. Thank you.");
// runSend() recognises this outcome and the daily limit by their opening words, "Sign in" and
// "Enough reports". Rewording either start means changing the tests there, or the card shows a
// plain failure.
const QString signInMessage =
    QStringLiteral("Sign in to Vimsel (Settings \u203a Account) to send reports.");
const QString limitMessage = QStringLiteral("Enough reports for today, thank you.");

} // namespace

CrashReports::CrashReports(CrashReportFiles files, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_deps(std::move(dependencies))
{
}

CrashReports::~CrashReports() = default;

CrashReportLook CrashReports::look() const
{
    CrashReportLook look;
    switch (m_stage) {
    case Stage::Offer:
        look.text = QStringLiteral("Send the report so we can fix it? It holds the crash and "
                                   "Vimsel's own log, never what you said or wrote.");
        look.textLines = 3;
        // The countdown shows only while a life is running, which is why setLife() also emits
        // lookChanged.
        look.showsCountdown = m_life != nullptr;
        look.showsNotNow = true;
        look.mainButton = QStringLiteral("Send report");
        look.mainAction = CrashReportLook::Action::Send;
        break;
    case Stage::Sending:
        look.text = QStringLiteral("Sending\u2026 The crash and the last %1 lines of Vimsel's own log.")
                        .arg(CrashReportFiles::logTailLines);
        look.closable = false;
        look.working = true;
        break;
    case Stage::Sent:
        look.text = sentMessage;
        look.showsCheck = true;
        look.closable = false;
        break;
    case Stage::SignedOut:
        look.text = signInMessage;
        look.showsNotNow = true;
        look.mainButton = QStringLiteral("Sign in");
        look.mainAction = CrashReportLook::Action::SignIn;
        break;
    // The defaults stay in force here: the card can be closed and has no main button, so
    // runMainAction() does nothing.
    case Stage::Limit:
        look.text = QStringLiteral("Enough reports for today, thank you. Send it tomorrow if it "
                                   "keeps happening.");
        break;
    case Stage::Failed:
        look.text = Graphemes::left(m_failedMessage, 160);
        look.showsNotNow = true;
        look.mainButton = QStringLiteral("Try again");
        look.mainAction = CrashReportLook::Action::Send;
        break;
    }
    return look;
}

void CrashReports::checkPreviousLaunch()
{
    // Read before write, or the previous launch time is lost. Pruning may come before the search
    // below because it keeps the newest reports.
    const std::optional<QDateTime> previous = m_files.readMarker();
    m_files.writeMarker();
    m_files.pruneCrashReports();
    // No marker means a first launch or a clean quit, so nothing is logged or shown.
    if (!previous)
        return;
    diagnosticLog(QStringLiteral("launch: the previous run didn't quit cleanly"));
    // A run can end without leaving a crash report, for example when it is killed. That is logged,
    // but no card appears.
    std::optional<QString> text = m_files.latestCrashText(*previous);
    if (!text)
        return;
    m_pending = std::move(text);
    // With this object as context, the timer doesn't fire once the object is gone.
    QTimer::singleShot(m_deps.showDelayMs, this, [this] { show(); });
}

void CrashReports::markCleanExit()
{
    m_files.removeMarker();
}

// The text is taken by value because a coroutine can outlive its caller's variables. Without a
// crash text the log alone is sent, under the kind "log".
QCoro::Task<CrashReports::SendResult> CrashReports::send(std::optional<QString> crash)
{
    const bool isCrash = crash.has_value();
    const QString kind = isCrash ? QStringLiteral("crash") : QStringLiteral("log");
    const QString version = m_deps.versionText ? m_deps.versionText() : QString();
    // The log gets every line written so far before its tail is read.
    DiagnosticLog::shared().flush();
    const QString report = m_files.makeReport(crash);
    if (!hookFilled(bool(m_deps.cloud), "app: crash reports", "cloud"))
        co_return SendResult{false, QStringLiteral("Couldn't send it: the account isn't available.")};

    // This object may be destroyed during the wait, so the code after it uses only locals and the
    // constants above, no members.
    const CloudResult<void> result = co_await m_deps.cloud->sendDiagnostics(kind, version, report);
    if (result) {
        diagnosticLog(QStringLiteral("diagnostics: sent ") +
                      (isCrash ? QStringLiteral("crash report") : QStringLiteral("log")));
        co_return SendResult{true, sentMessage};
    }
    const CloudError& error = result.error();
    if (error.isSignedOut())
        co_return SendResult{false, signInMessage};
    // 429 is HTTP's "Too Many Requests" and is shown as the daily limit. Other server failures
    // fall through to the general message.
    if (const CloudFailure* failure = error.failure();
        failure && failure->kind() == CloudFailure::Kind::Server && failure->status() == 429)
        co_return SendResult{false, limitMessage};
    co_return SendResult{false, QStringLiteral("Couldn't send it: ") + error.description()};
}

void CrashReports::show()
{
    // The stage is set before the panel is made, so the panel finds the offer's look from the
    // start. An existing panel is used again.
    setStage(Stage::Offer);
    if (!m_panel && hookFilled(bool(m_deps.makePanel), "app: crash reports", "make panel"))
        m_panel = m_deps.makePanel(*this);
    if (!m_panel || !hookFilled(bool(m_deps.notch), "app: crash reports", "notch"))
        return;
    // The notch keeps this callback and may call it after this object is gone, hence the guarded
    // pointer.
    QPointer<CrashReports> self(this);
    m_deps.notch->present(m_panel, NotchStack::Slot::Notice, QStringLiteral("Crash report"),
                          [self] {
                              if (self)
                                  self->close();
                          },
                          m_deps.notch->fittingSize(m_panel));
    startLife(45);
}

void CrashReports::startLife(double seconds)
{
    if (!m_panel)
        return;
    QPointer<CrashReports> self(this);
    // When the time runs out the card closes itself. The length is at least 0.1 seconds, so zero
    // or a negative value can't reach the life.
    auto* life = new NotchLife(std::max(seconds, 0.1), std::nullopt,
                               [self] {
                                   if (self)
                                       self->close();
                               },
                               this);
    // If the pointer is already over the notch, the new life starts held.
    if (m_deps.notch && m_deps.notch->hovered())
        life->setHeld(true);
    // The notch gets the new life before setLife() schedules the old one for deletion.
    if (hookFilled(bool(m_deps.notch), "app: crash reports", "notch"))
        m_deps.notch->setLife(m_panel, life);
    setLife(life);
}

void CrashReports::close()
{
    // Only the countdown and the card go; the stage and the pending report stay.
    setLife(nullptr);
    if (m_panel && hookFilled(bool(m_deps.notch), "app: crash reports", "notch"))
        m_deps.notch->dismiss(m_panel);
}

void CrashReports::sendPending()
{
    // A second press while a send is running is ignored, so the same report isn't sent twice at
    // once.
    if (!m_pending || m_stage == Stage::Sending)
        return;
    // The countdown is removed from the notch and from here before sending, so the card can't time
    // out while the request runs.
    if (m_panel && hookFilled(bool(m_deps.notch), "app: crash reports", "notch"))
        m_deps.notch->setLife(m_panel, nullptr);
    setLife(nullptr);
    setStage(Stage::Sending);
    // A copy is sent and m_pending stays filled, so "Try again" has the report to send. The task
    // isn't awaited: a QCoro task starts at once and carries on by itself.
    runSend(*m_pending);
}

QCoro::Task<> CrashReports::runSend(QString crash)
{
    // The pointer lives in the coroutine and turns null if the object is destroyed during the
    // wait; without the test below, the stage would be set on a dead object.
    QPointer<CrashReports> self(this);
    const SendResult result = co_await send(std::move(crash));
    if (!self)
        co_return;
    if (result.success) {
        // Once sent, the report is dropped, so a later sendPending() returns at once. On failure
        // it is kept.
        m_pending.reset();
        setStage(Stage::Sent);
        startLife(3);
        co_return;
    }
    if (result.message.startsWith(QStringLiteral("Sign in")))
        setStage(Stage::SignedOut);
    else if (result.message.startsWith(QStringLiteral("Enough reports")))
        setStage(Stage::Limit);
    else
        setStage(Stage::Failed, result.message);
    startLife(8);
}

void CrashReports::openSignIn()
{
    setLife(nullptr);
    if (m_panel && hookFilled(bool(m_deps.notch), "app: crash reports", "notch"))
        m_deps.notch->dismiss(m_panel);
    if (hookFilled(bool(m_deps.openAccountSettings), "app: crash reports", "open account settings"))
        m_deps.openAccountSettings();
}

void CrashReports::runMainAction()
{
    // The action comes from the same look as the button's label, so the two can't disagree.
    switch (look().mainAction) {
    case CrashReportLook::Action::Send:
        sendPending();
        break;
    case CrashReportLook::Action::SignIn:
        openSignIn();
        break;
    case CrashReportLook::Action::None:
        break;
    }
}

void CrashReports::setStage(Stage stage, const QString& failedMessage)
{
    // The message is compared too, so a failure with a different text is still announced.
    if (stage == m_stage && failedMessage == m_failedMessage)
        return;
    m_stage = stage;
    m_failedMessage = failedMessage;
    Q_EMIT stageChanged();
    Q_EMIT lookChanged();
}

void CrashReports::setLife(NotchLife* life)
{
    // Setting the same life again must do nothing, or the one in use would be deleted below.
    if (life == m_life)
        return;
    // close() can run from inside the life's own callback, so the life must not be deleted on the
    // spot; deleteLater() waits for the event loop.
    if (m_life)
        m_life->deleteLater();
    m_life = life;
    Q_EMIT lifeChanged();
    Q_EMIT lookChanged();
}

} // namespace vimsel
