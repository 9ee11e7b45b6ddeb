/*
 * Puts text into the focused app, by clipboard and paste keystroke or by typing, and reads the
 * selected text back. Requests queue up; `start` offers the text on the clipboard, `post` sends
 * the keys, and `fetched` tells that the text was taken. Then a timer restores the old clipboard,
 * unless the next paste begins first and inherits the snapshot. `finish` is the one way a started
 * insertion reports its result. `m_paste` holds the current insertion, and its number lets a
 * resumed coroutine see whether it is still the same one.
 */
#include "dictation/TextInserter.h"

#include "dictation/WatchedMimeData.h"

#include "platform/ActiveWindow.h"
#include "platform/AppIds.h"
#include "platform/KeyPoster.h"
#include "platform/TerminalKeys.h"
#include "store/DiagnosticLog.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRegularExpression>

#include <qcoro/qcorotimer.h>

namespace vimsel {

namespace {

using platform::TerminalKeys;

// Characters after which dictated text needs no space before it.
bool opensText(QChar c)
{
    static const QString opening = QStringLiteral("([{\"'\u201C\u2018/-@#");
    return c.isSpace() || opening.contains(c);
}

} // namespace

// One insertion under way. `snapshot` is empty when nothing is to be put back, and `halt` is set
// only for typed insertions.
struct TextInserter::Paste {
    quint64 number = 0;
    QString text;
    std::optional<ClipboardSnapshot> snapshot;
    TerminalKeys::Chord chord;
    Done done;
    QElapsedTimer posted;
    int offersLeft = offerTries;
    bool fetched = false;
    // Typed in place of a paste; set to stop the typing.
    platform::KeyPoster::Halt halt;
};

TextInserter::TextInserter(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    m_offerTimer.setSingleShot(true);
    m_offerTimer.setInterval(offerRetry);
    m_restoreTimer.setSingleShot(true);
    m_fetchTimer.setSingleShot(true);
    connect(&m_offerTimer, &QTimer::timeout, this, [this] {
        if (m_paste)
            offer();
    });
    connect(&m_restoreTimer, &QTimer::timeout, this, [this] {
        if (!m_paste)
            return;
        putBack(*m_paste);
        finish(true);
    });
    connect(&m_fetchTimer, &QTimer::timeout, this, [this] {
        if (m_paste && !m_paste->fetched)
            finish(false);
    });
    // The counter tells whether the clipboard changed between two moments; it also counts this
    // object's own offers.
    if (hookFilled(bool(m_services.clipboard), "dictation: text inserter", "clipboard"))
        connect(m_services.clipboard, &QClipboard::dataChanged, this, [this] { ++m_clipboardChanges; });
}

TextInserter::~TextInserter()
{
    // The typing coroutine may still be running and shares this flag.
    if (m_paste && m_paste->halt)
        *m_paste->halt = true;
}

std::optional<TextInserter::Prepared> TextInserter::prepare(bool restoreClipboard)
{
    // During a paste the clipboard may hold our own text, which must not be saved as the user's.
    if (!restoreClipboard || !m_services.clipboard || m_paste)
        return std::nullopt;
    return Prepared{ClipboardSnapshot::take(*m_services.clipboard), m_clipboardChanges};
}

void TextInserter::insert(const QString& text, bool restoreClipboard, Done done, std::optional<Prepared> prepared)
{
    m_waiting.push_back({text, restoreClipboard, std::move(done), std::move(prepared)});
    startNext();
}

void TextInserter::startNext()
{
    // A paste that has been fetched no longer blocks the queue, even while it waits to restore the
    // clipboard.
    if (m_starting || m_waiting.empty() || (m_paste && !m_paste->fetched))
        return;
    Request next = std::move(m_waiting.front());
    m_waiting.pop_front();
    // What the start sets off (an earlier paste's end, a fetch at once)
    // starts nothing beside it.
    m_starting = true;
    start(std::move(next));
    m_starting = false;
    // The insertion just started may already be over or fetched, and the calls it made to
    // `startNext` were turned away by `m_starting`.
    startNext();
}

void TextInserter::start(Request request)
{
    QClipboard* clipboard = m_services.clipboard;
    // A paste that landed and waits to put the clipboard back ends here;
    // the clipboard it would have put back is put back after this one.
    std::optional<ClipboardSnapshot> snapshot;
    // Only a fetched paste can still be here. Its snapshot is moved out first, because `finish`
    // destroys the paste.
    if (m_paste) {
        snapshot = std::move(m_paste->snapshot);
        finish(true);
    }

    const bool restoreClipboard = request.restoreClipboard;
    std::optional<Prepared>& prepared = request.prepared;
    auto paste = std::make_unique<Paste>();
    paste->number = ++m_pastes;
    paste->text = request.text;
    paste->done = std::move(request.done);
    const QString front = m_services.front ? m_services.front->appID() : QString();
    const std::optional<TerminalKeys::Chord> chord = TerminalKeys::paste(front);
    if (!chord) {
        // Nothing pastes the clipboard there: the text is typed, and the
        // clipboard a paste before left is put back at once.
        if (snapshot && clipboard)
            snapshot->restore(*clipboard);
        paste->halt = std::make_shared<std::atomic<bool>>(false);
        m_paste = std::move(paste);
        type(m_paste->number);
        return;
    }
    // An inherited snapshot comes first, as the clipboard now holds the earlier paste's text. A
    // prepared one serves only while the count is unchanged: taken at 7 and used at 8, it is stale
    // and a fresh one is taken.
    if (restoreClipboard && !snapshot) {
        if (prepared && prepared->clipboardChanges == m_clipboardChanges)
            snapshot = std::move(prepared->snapshot);
        else
            snapshot = ClipboardSnapshot::take(*clipboard);
    }
    // Also drops an inherited snapshot, so the new text stays on the clipboard.
    if (!restoreClipboard)
        snapshot.reset();
    paste->snapshot = std::move(snapshot);
    paste->chord = *chord;
    m_paste = std::move(paste);
    offer();
}

QCoro::Task<> TextInserter::type(quint64 paste)
{
    QPointer<TextInserter> self(this);
    const bool typed = m_services.keys && co_await m_services.keys->typeText(typedForm(m_paste->text), m_paste->halt);
    // During the wait this object may have gone or another insertion taken its place; finishing
    // then would report the wrong one.
    if (self && m_paste && m_paste->number == paste)
        finish(typed);
}

QString TextInserter::typedForm(const QString& text)
{
    // Each run of line breaks, with the blanks around it, becomes one space, so that no Enter is
    // typed: "one \n\n two" becomes "one two".
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    QString out = text;
    out.replace(breaks, QStringLiteral(" "));
    return out;
}

void TextInserter::offer()
{
    QClipboard* clipboard = m_services.clipboard;
    auto* data = new WatchedMimeData(this, [this] { fetched(); });
    data->setText(m_paste->text);
    // A convention among clipboard managers: the presence of this type, even with no data, marks
    // the content as passing and not worth recording.
    data->setData(QStringLiteral("org.nspasteboard.TransientType"), QByteArray());
    clipboard->setMimeData(data);
    // Getting the same object back shows that the clipboard took the offer. Otherwise it is
    // offered again after a pause, `offerTries` times in all, before the paste fails.
    if (clipboard->mimeData() != data) {
        if (--m_paste->offersLeft > 0)
            m_offerTimer.start();
        else
            finish(false);
        return;
    }
    post(m_paste->number, m_paste->chord.code, m_paste->chord.flags);
}

QCoro::Task<> TextInserter::post(quint64 paste, qint64 code, quint64 flags)
{
    QPointer<TextInserter> self(this);
    const bool posted = m_services.keys && co_await m_services.keys->postKeystroke(code, flags);
    if (!self || !m_paste || m_paste->number != paste)
        co_return;
    if (!posted) {
        finish(false);
        co_return;
    }
    m_paste->posted.start();
    // The app may fetch the text before the keystroke call returns; the limit then must not start.
    if (!m_paste->fetched)
        m_fetchTimer.start(fetchLimit);
}

void TextInserter::fetched()
{
    // A typed insertion has nothing to fetch: this is an earlier offer's.
    if (!m_paste || m_paste->fetched || m_paste->halt)
        return;
    // Set before anything else, so that further reads of the same offer are ignored.
    m_paste->fetched = true;
    m_fetchTimer.stop();
    if (!m_paste->snapshot) {
        // With no clipboard to restore, the insertion is over as soon as it is fetched.
        finish(true);
        return;
    }
    // The delay counts from the keystroke, not from the fetch: with a 500 ms delay and a fetch
    // after 120 ms, 380 ms remain. If the keystroke call has not returned yet, the full delay
    // applies.
    const qint64 waited = m_paste->posted.isValid() ? m_paste->posted.elapsed() : 0;
    m_restoreTimer.start(int(std::max<qint64>(restoreAfter.count() - waited, 0)));
    // Landed: the next one may start, and put the clipboard back after it.
    startNext();
}

void TextInserter::putBack(const Paste& paste)
{
    if (!paste.snapshot)
        return;
    QClipboard* clipboard = m_services.clipboard;
    // Something copied meanwhile stays; a clipboard manager holding our
    // text does not count as a copy.
    if (clipboard->ownsClipboard() || clipboard->text() == paste.text)
        paste.snapshot->restore(*clipboard);
}

void TextInserter::finish(bool pasted)
{
    m_offerTimer.stop();
    m_restoreTimer.stop();
    m_fetchTimer.stop();
    // Moved out before the callback runs, so that an `insert` made from it finds no paste in the
    // way and a second `finish` does nothing.
    std::unique_ptr<Paste> paste = std::move(m_paste);
    if (!paste)
        return;
    // A failed paste gives the user's clipboard back too.
    if (!pasted)
        putBack(*paste);
    if (paste->done)
        paste->done(pasted);
    startNext();
}

QCoro::Task<std::shared_ptr<platform::TextField>> TextInserter::focusedField()
{
    if (!hookFilled(bool(m_services.fields), "dictation: text inserter", "fields"))
        co_return std::shared_ptr<platform::TextField>();
    co_return co_await m_services.fields->focusedField();
}

bool TextInserter::needsLeadingSpace(platform::TextField& field)
{
    // Looks at the character before the selection's start: after "hello" a space is needed, after
    // "(" or at the start of the field it is not. If the field cannot tell, none is added.
    const std::optional<platform::TextField::Range> range = field.selectedRange();
    if (!range || range->location <= 0)
        return false;
    const std::optional<QString> before = field.textIn({range->location - 1, 1});
    if (!before || before->isEmpty())
        return false;
    return !opensText(before->back());
}

QCoro::Task<std::optional<QString>> TextInserter::readSelectedText(QString appID)
{
    QPointer<TextInserter> self(this);
    const std::shared_ptr<platform::TextField> field = co_await focusedField();
    if (!self)
        co_return std::nullopt;
    // Comes before any reading, and ends here so that a secret field does not fall through to the
    // copy below.
    if (field && field->isSecret())
        co_return std::nullopt;
    if (field) {
        // An empty answer means nothing is selected and also ends here; the copy is tried only
        // when the field gives no answer.
        if (const std::optional<QString> selected = field->selectedText())
            co_return selected->isEmpty() ? std::nullopt : selected;
    }
    static const QStringList editors{QStringLiteral("com.microsoft.VSCode"), QStringLiteral("com.todesktop.230313mzl4w4u92"),
                                     QStringLiteral("com.exafunction.windsurf"), QStringLiteral("dev.zed.Zed"),
                                     QStringLiteral("com.jetbrains.")};
    // VS Code, for one, copies the whole line when nothing is selected, which would pass for a
    // selection.
    for (const QString& editor : editors) {
        if (platform::AppIds::matchesPrefix(appID, editor))
            co_return std::nullopt;
    }
    co_return co_await copySelection(std::move(appID));
}

QCoro::Task<std::optional<QString>> TextInserter::copySelection(QString appID)
{
    QPointer<TextInserter> self(this);
    QClipboard* clipboard = m_services.clipboard;
    // In a terminal Ctrl+C would stop the running program: its family's
    // copy keys, or no copy where none copies.
    const std::optional<TerminalKeys::Chord> chord = TerminalKeys::copy(appID);
    if (!chord || !hookFilled(bool(m_services.keys), "dictation: text inserter", "keys"))
        co_return std::nullopt;
    const ClipboardSnapshot snapshot = ClipboardSnapshot::take(*clipboard);
    // Read before the keys are sent, so that a copy that arrives quickly is not missed.
    const quint64 before = m_clipboardChanges;
    if (!co_await m_services.keys->postKeystroke(chord->code, chord->flags) || !self)
        co_return std::nullopt;
    for (int poll = 0; poll < copyPolls && self && self->m_clipboardChanges == before; ++poll)
        co_await QCoro::sleepFor(copyPoll);
    // No change within the polls counts as nothing selected; there is nothing to restore then.
    if (!self || self->m_clipboardChanges == before)
        co_return std::nullopt;
    // Must be read before the restore replaces it.
    const QString copied = clipboard->text();
    snapshot.restore(*clipboard);
    co_return copied.isEmpty() ? std::nullopt : std::optional<QString>(copied);
}

} // namespace vimsel
