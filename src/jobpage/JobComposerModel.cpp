#include "jobpage/JobComposerModel.h"

#include "kit/Graphemes.h"

#include <QLocale>
#include <QRegularExpression>

namespace vimsel {

namespace {

Job::Status statusOf(const PageModel* page)
{
    return page && page->job() ? page->job()->status : Job::Status::working;
}

} // namespace

void JobComposerModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Typing again takes the sent line away; a problem stays until a send works.
    if (!m_text.isEmpty())
        m_sent.clear();
    Q_EMIT changed();
}

bool JobComposerModel::canSend() const
{
    return Graphemes::count(m_text.trimmed()) >= 2;
}

QString JobComposerModel::placeholder() const
{
    switch (statusOf(page())) {
    case Job::Status::working: return QStringLiteral("Tell it something while it works\u2026");
    case Job::Status::done: return QStringLiteral("Ask for a change or a next step\u2026");
    case Job::Status::failed:
    case Job::Status::stopped: break;
    }
    return QStringLiteral("Tell it what to change, then it runs again\u2026");
}

QString JobComposerModel::sendHelp() const
{
    switch (statusOf(page())) {
    case Job::Status::working: return QStringLiteral("Send");
    case Job::Status::done: return QStringLiteral("Send and carry it on");
    case Job::Status::failed:
    case Job::Status::stopped: break;
    }
    return QStringLiteral("Send and run it again");
}

void JobComposerModel::send()
{
    const QString message = Graphemes::left(m_text.trimmed(), messageLimit);
    if (!page() || !page()->job() || Graphemes::count(message) < 2)
        return;
    const bool working = page()->job()->status == Job::Status::working;
    if (!page()->actions()->sendNote(message)) {
        m_problem = true;
        m_sent.clear();
        Q_EMIT changed();
        return;
    }
    m_text.clear();
    m_problem = false;
    m_sent = sentNoteLine(message, QDateTime::currentDateTime(), working);
    const int count = ++m_sentCount;
    QPointer<JobComposerModel> self(this);
    m_hide = page()->clock().after(sentLineSeconds, [self, count] {
        if (!self || self->m_sentCount != count)
            return;
        self->m_sent.clear();
        Q_EMIT self->changed();
    });
    Q_EMIT changed();
    page()->actions()->playSendCue();
    if (!working)
        page()->actions()->followAgain();
}

QString JobComposerModel::sentNoteLine(const QString& message, const QDateTime& at, bool working)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]+"));
    QString preview = message.split(breaks, Qt::SkipEmptyParts).join(u' ').trimmed();
    if (Graphemes::count(preview) > 60)
        preview = Graphemes::left(preview, 59).trimmed() + u'\u2026';
    return QStringLiteral("Sent at ") + QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat)
        + QStringLiteral(": \u201c") + preview + QStringLiteral("\u201d. ")
        + (working ? QStringLiteral("It'll pick it up at its next check.") : QStringLiteral("It's carrying on."));
}

} // namespace vimsel
