/*
 * Texts up to 4096 characters are parsed at once; longer ones go to a queue shared by every
 * reader, and the result returns through the application's event loop.
 */
#include "kit/InlineMarkdownReader.h"

#include "kit/SerialQueue.h"

#include <QCoreApplication>
#include <QPointer>

namespace vimsel {

namespace {

SerialQueue& worker()
{
    static SerialQueue queue("vimsel.inline", SerialQueue::Lifetime::process);
    return queue;
}

} // namespace

InlineMarkdownReader::InlineMarkdownReader(InlineMarkdown::LinkFilter filter, QObject* parent)
    : QObject(parent)
    , m_filter(std::move(filter))
{
}

void InlineMarkdownReader::read(const QString& text)
{
    // Raised for short texts too, so a long read still under way can't replace them later.
    const quint64 generation = ++m_generation;
    if (text.size() <= longText) {
        m_runs = InlineMarkdown::runs(text, m_filter);
        m_reading = false;
        Q_EMIT changed();
        return;
    }
    m_runs = {InlineMarkdown::unstyled(text)};
    m_reading = true;
    Q_EMIT changed();
    QPointer<InlineMarkdownReader> self(this);
    // The job holds its own text and filter, so it may outlive the reader; `self` is tested only
    // back on the main thread.
    worker().async([self, text, filter = m_filter, generation] {
        QList<InlineMarkdown::Run> runs = InlineMarkdown::runs(text, filter);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, runs = std::move(runs)]() mutable {
                // If read 2 began before result 1 arrives, 1 != 2 drops it.
                if (!self || self->m_generation != generation)
                    return;
                self->m_runs = std::move(runs);
                self->m_reading = false;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

} // namespace vimsel
