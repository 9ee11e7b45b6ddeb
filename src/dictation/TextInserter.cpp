#include "dictation/TextInserter.h"

#include "dictation/WatchedMimeData.h"

#include "platform/ActiveWindow.h"
#include "platform/AppIds.h"
#include "platform/KeyPoster.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>

#include <qcoro/qcorotimer.h>

namespace vimsel {

namespace {

constexpr qint64 keyV = 9;
constexpr qint64 keyC = 8;
constexpr quint64 control = 0x40000;
constexpr quint64 shift = 0x20000;

bool opensText(QChar c)
{
    static const QString opening = QStringLiteral("([{\"'\u201C\u2018/-@#");
    return c.isSpace() || opening.contains(c);
}

} // namespace

struct TextInserter::Paste {
    QString text;
    std::optional<ClipboardSnapshot> snapshot;
    Done done;
    QElapsedTimer posted;
    int offersLeft = offerTries;
    bool fetched = false;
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
    connect(&m_restoreTimer, &QTimer::timeout, this, [this] { restoreIfStillOurs(); });
    connect(&m_fetchTimer, &QTimer::timeout, this, [this] {
        if (m_paste && !m_paste->fetched)
            finish(false);
    });
    if (m_services.clipboard)
        connect(m_services.clipboard, &QClipboard::dataChanged, this, [this] { ++m_clipboardChanges; });
}

TextInserter::~TextInserter() = default;

void TextInserter::insert(const QString& text, bool restoreClipboard, Done done)
{
    QClipboard* clipboard = m_services.clipboard;
    // A paste still under way ends here; the clipboard it would have put
    // back is put back after this one instead.
    std::optional<ClipboardSnapshot> snapshot;
    if (m_paste) {
        snapshot = std::move(m_paste->snapshot);
        finish(m_paste->fetched);
    }
    if (restoreClipboard && !snapshot)
        snapshot = ClipboardSnapshot::take(*clipboard);
    if (!restoreClipboard)
        snapshot.reset();

    auto paste = std::make_unique<Paste>();
    paste->text = text;
    paste->snapshot = std::move(snapshot);
    paste->done = std::move(done);
    m_paste = std::move(paste);
    offer();
}

void TextInserter::offer()
{
    QClipboard* clipboard = m_services.clipboard;
    auto* data = new WatchedMimeData(this, [this] { fetched(); });
    data->setText(m_paste->text);
    data->setData(QStringLiteral("org.nspasteboard.TransientType"), QByteArray());
    clipboard->setMimeData(data);
    if (clipboard->mimeData() != data) {
        if (--m_paste->offersLeft > 0)
            m_offerTimer.start();
        else
            finish(false);
        return;
    }

    const QString front = m_services.front ? m_services.front->appID() : QString();
    const quint64 flags = platform::AppIds::isTerminal(front) ? control | shift : control;
    m_paste->posted.start();
    if (!m_services.keys || !m_services.keys->postKeystroke(keyV, flags)) {
        finish(false);
        return;
    }
    m_fetchTimer.start(fetchLimit);
}

void TextInserter::fetched()
{
    if (!m_paste || m_paste->fetched)
        return;
    m_paste->fetched = true;
    m_fetchTimer.stop();
    if (!m_paste->snapshot) {
        finish(true);
        return;
    }
    const qint64 waited = m_paste->posted.elapsed();
    m_restoreTimer.start(int(std::max<qint64>(restoreAfter.count() - waited, 0)));
}

void TextInserter::restoreIfStillOurs()
{
    if (!m_paste || !m_paste->snapshot)
        return;
    QClipboard* clipboard = m_services.clipboard;
    // Something copied meanwhile stays; a clipboard manager holding our
    // text does not count as a copy.
    if (clipboard->ownsClipboard() || clipboard->text() == m_paste->text)
        m_paste->snapshot->restore(*clipboard);
    finish(true);
}

void TextInserter::finish(bool pasted)
{
    m_offerTimer.stop();
    m_restoreTimer.stop();
    m_fetchTimer.stop();
    std::unique_ptr<Paste> paste = std::move(m_paste);
    if (paste && paste->done)
        paste->done(pasted);
}

std::shared_ptr<platform::TextField> TextInserter::focusedField() const
{
    return m_services.fields ? m_services.fields->focusedField() : nullptr;
}

bool TextInserter::needsLeadingSpace() const
{
    const std::shared_ptr<platform::TextField> field = focusedField();
    if (!field)
        return false;
    const std::optional<platform::TextField::Range> range = field->selectedRange();
    if (!range || range->location <= 0)
        return false;
    const std::optional<QString> before = field->textIn({range->location - 1, 1});
    if (!before || before->isEmpty())
        return false;
    return !opensText(before->back());
}

QCoro::Task<std::optional<QString>> TextInserter::readSelectedText(QString appID)
{
    if (const std::shared_ptr<platform::TextField> field = focusedField()) {
        if (const std::optional<QString> selected = field->selectedText())
            co_return selected->isEmpty() ? std::nullopt : selected;
    }
    static const QStringList editors{QStringLiteral("com.microsoft.VSCode"), QStringLiteral("com.todesktop.230313mzl4w4u92"),
                                     QStringLiteral("com.exafunction.windsurf"), QStringLiteral("dev.zed.Zed"),
                                     QStringLiteral("com.jetbrains.")};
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
    // Ctrl+C would stop the program running in a terminal.
    const quint64 flags = platform::AppIds::isTerminal(appID) ? control | shift : control;
    const ClipboardSnapshot snapshot = ClipboardSnapshot::take(*clipboard);
    const quint64 before = m_clipboardChanges;
    if (!m_services.keys || !m_services.keys->postKeystroke(keyC, flags))
        co_return std::nullopt;
    for (int poll = 0; poll < copyPolls && self && self->m_clipboardChanges == before; ++poll)
        co_await QCoro::sleepFor(copyPoll);
    if (!self || self->m_clipboardChanges == before)
        co_return std::nullopt;
    const QString copied = clipboard->text();
    snapshot.restore(*clipboard);
    co_return copied.isEmpty() ? std::nullopt : std::optional<QString>(copied);
}

} // namespace vimsel
