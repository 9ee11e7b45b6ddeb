/*
 * Carries one hand-off through to the target application by way of the clipboard and posted
 * keystrokes. send() queues callers behind m_sending and hands each to run(), which finds or
 * launches the target, waits for it in front, pastes the picture and then the words, and may press
 * Return. A Run holds what the pastes of one hand-off share: the saved clipboard, the fetch flag
 * and the last data set. The waits between steps are coroutine suspensions, so the sender can be
 * destroyed during them; hence the QPointer checks after co_await.
 */
#include "panels/HandOffSender.h"

#include "dictation/WatchedMimeData.h"
#include "kit/ClockSleep.h"
#include "kit/OutsideText.h"
#include "kit/SignalWait.h"
#include "panels/HandOffApps.h"
#include "panels/HandOffScreenshots.h"
#include "platform/TerminalKeys.h"
#include "platform/KeyPoster.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>

#include <memory>

namespace vimsel {

namespace {

constexpr qint64 keyReturn = 36;

} // namespace

struct HandOffSender::Run {
    // The user's clipboard, taken before the first paste.
    std::optional<ClipboardSnapshot> saved;
    // Whether the target fetched the last paste.
    std::shared_ptr<bool> fetched = std::make_shared<bool>(false);
    // False when there was no paste chord or the keystroke failed; awaitFetch then returns at once
    // instead of waiting for a fetch no key asked for.
    bool posted = false;
    // What we put on the clipboard last; gone once something replaced it.
    QPointer<QMimeData> last;
};

HandOffSender::HandOffSender(Services services, QObject* parent) : QObject(parent), m_services(services) {}

HandOffSender::~HandOffSender() = default;

QString HandOffSender::withPath(const QString& words, const QString& path)
{
    // "Fix this" with /tmp/a.png gives "Fix this", a blank line, then "Screenshot: /tmp/a.png";
    // empty words give the path line alone.
    return words + (words.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("Screenshot: ") + path;
}

QCoro::Task<QString> HandOffSender::send(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends)
{
    QPointer<HandOffSender> self(this);
    // One at a time, in the order they came.
    while (self && self->m_sending)
        co_await waitForSignal(this, &HandOffSender::idle);
    if (!self)
        co_return QString();
    // Nothing suspends between the loop's last check and this line, so two waiters woken by the
    // same idle() can't both get through: the second finds the flag set and waits again.
    m_sending = true;
    const QString sentence = co_await run(std::move(picture), std::move(text), std::move(target), sends);
    // idle() must follow the cleared flag, since a woken waiter tests the flag again. run()
    // reports its failures as sentences, so they pass through here as well.
    if (self) {
        self->m_sending = false;
        Q_EMIT self->idle();
    }
    co_return sentence;
}

bool HandOffSender::targetInFront(const HandOffTarget& target)
{
    const std::optional<HandOffApps::App> front = m_services.apps.frontmost();
    return front && m_services.apps.belongsTo(*front, target.id);
}

QCoro::Task<> HandOffSender::pause(double seconds)
{
    // The timer lives here: gone with the frame, it never fires.
    std::unique_ptr<platform::Clock::Timer> timer;
    co_await ClockSleep{&m_services.clock, seconds, &timer};
}

// Looks up to 31 times with 30 pauses of 0.1 s between, so it gives up after about 3 s. Success
// costs a further 0.25 s for the window to settle.
QCoro::Task<bool> HandOffSender::comeToFront(const HandOffTarget& target)
{
    // Once seen in front it is taken: asked again at once, the window
    // manager may still be between windows.
    for (int check = 0;; ++check) {
        if (targetInFront(target)) {
            co_await pause(settleSeconds);
            co_return true;
        }
        if (check == frontChecks)
            co_return false;
        co_await pause(frontCheckSeconds);
    }
}

QCoro::Task<> HandOffSender::awaitFetch(Run& run)
{
    // The clipboard changes again only once the target read the paste
    // before, or gave up on it.
    if (!run.posted)
        co_return;
    // The limit of 3 s at 0.05 s a poll makes about 60 polls, after which the hand-off goes on
    // regardless.
    for (double waited = 0; !*run.fetched && waited < fetchLimitSeconds; waited += fetchPollSeconds)
        co_await pause(fetchPollSeconds);
}

// Returns false, with the clipboard untouched by this call, when the target is no longer in front.
// True means the data was set and the wait is over, not that the target read it; the next
// awaitFetch looks at that.
QCoro::Task<bool> HandOffSender::paste(Run& run, Paste next, const HandOffTarget& target, double wait)
{
    // Owns the data from the start, so the early return frees it; release() below passes it to the
    // clipboard, which then owns it.
    std::unique_ptr<QMimeData> data(next.data);
    co_await awaitFetch(run);
    if (!targetInFront(target))
        co_return false;
    // Taken once per run: a snapshot before the second paste would save our own picture in place
    // of the user's data.
    if (!run.saved)
        run.saved = ClipboardSnapshot::take(m_services.clipboard);
    run.last = data.get();
    m_services.clipboard.setMimeData(data.release());
    const std::optional<HandOffApps::App> front = m_services.apps.frontmost();
    // A terminal takes its family's paste keys; one with none gets no keys.
    const std::optional<platform::TerminalKeys::Chord> chord
        = platform::TerminalKeys::paste(front ? front->appID : QString());
    // Swapped after awaitFetch has finished with the former flag and before the key is posted, so
    // the flag in the run belongs to the paste now under way.
    run.fetched = std::move(next.fetched);
    run.posted = chord && co_await m_services.keys.postKeystroke(chord->code, chord->flags);
    co_await pause(wait);
    co_return true;
}

QCoro::Task<QString> HandOffSender::run(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends)
{
    QPointer<HandOffSender> self(this);
    const QString name = OutsideText::isolated(target.name);
    HandOffApps& apps = m_services.apps;
    if (!apps.isInstalled(target.id))
        co_return name + QStringLiteral(" isn't installed.");
    // A running target is activated straight away. A launched one gets 1.5 s first and is
    // activated if it is listed by then; either way comeToFront decides whether the hand-off goes
    // on.
    if (const std::optional<HandOffApps::App> running = apps.running(target.id)) {
        apps.activate(*running);
    } else {
        if (!apps.launch(target.id))
            co_return QStringLiteral("Couldn't open ") + name + QLatin1Char('.');
        co_await pause(launchSeconds);
        if (!self)
            co_return QString();
        if (const std::optional<HandOffApps::App> launched = apps.running(target.id))
            apps.activate(*launched);
    }
    if (!co_await comeToFront(target))
        co_return name + QStringLiteral(" didn't come to the front.");
    if (!self)
        co_return QString();

    Run state;
    // The data and the Paste share one flag, so it stays valid for whichever of them lives longer.
    const auto watched = [this] {
        auto flag = std::make_shared<bool>(false);
        return Paste{new WatchedMimeData(this, [flag] { *flag = true; }), flag};
    };
    const auto restore = [&] {
        // Something the user copied meanwhile stays.
        const bool ours = state.last && m_services.clipboard.mimeData() == state.last.data();
        if (state.saved && ours)
            state.saved->restore(m_services.clipboard);
    };
    const QString stopped = name + QStringLiteral(" was no longer in front; nothing more was sent.");

    QString words = text.trimmed();
    if (picture && !picture->isNull() && !target.takesPath) {
        Paste next = watched();
        next.data->setImageData(*picture);
        // PNG bytes go beside the image data for readers that ask for that format; if encoding
        // fails, the image data is still pasted.
        QByteArray png;
        QBuffer buffer(&png);
        if (buffer.open(QIODevice::WriteOnly) && picture->save(&buffer, "PNG"))
            next.data->setData(QStringLiteral("image/png"), png);
        const bool pasted = co_await paste(state, next, target, pictureSeconds);
        if (!self)
            co_return QString();
        if (!pasted) {
            co_await awaitFetch(state);
            restore();
            co_return stopped;
        }
    } else if (picture && !picture->isNull()) {
        // A path target gets no picture paste: the path joins the words and goes out with them
        // below. When saving fails, the words go as they are.
        if (const std::optional<QString> path = m_services.screenshots.save(*picture))
            words = withPath(words, *path);
    }
    if (!words.isEmpty()) {
        Paste next = watched();
        next.data->setText(words);
        const bool pasted = co_await paste(state, next, target, wordsSeconds);
        if (!self)
            co_return QString();
        if (!pasted) {
            co_await awaitFetch(state);
            restore();
            co_return stopped;
        }
    }
    if (hookFilled(bool(m_services.cues), "panels: the hand-off sender", "cues"))
        m_services.cues->play(SoundCues::Cue::send, 1.0);
    QString sentence = QStringLiteral("In ") + name + QStringLiteral(", ready to send.");
    if (sends) {
        // The front is checked again because the target may have lost it during the last pause,
        // and Return would then go to another window.
        if (targetInFront(target) && co_await m_services.keys.postKeystroke(keyReturn, 0))
            sentence = QStringLiteral("Sent to ") + name + QLatin1Char('.');
        else
            sentence = stopped;
    }
    // The target may still be reading the last paste; restoring sooner could make it paste the
    // user's old clipboard instead.
    co_await awaitFetch(state);
    if (self)
        restore();
    co_return sentence;
}

} // namespace vimsel
