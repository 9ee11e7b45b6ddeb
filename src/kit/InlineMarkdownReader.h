#pragma once

#include "kit/InlineMarkdown.h"

#include <QList>
#include <QObject>
#include <QString>

namespace vimsel {

// The inline Markdown of one view, the newest text winning: a short text
// is read at once, a long one on a worker thread while its words show
// unstyled as one run. Main thread.
class InlineMarkdownReader : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype longText = 4096;

    explicit InlineMarkdownReader(InlineMarkdown::LinkFilter filter, QObject* parent = nullptr);

    // `changed` follows at once for a short text, and again once a long
    // one is read.
    void read(const QString& text);
    const QList<InlineMarkdown::Run>& runs() const { return m_runs; }
    bool isReading() const { return m_reading; }

Q_SIGNALS:
    void changed();

private:
    InlineMarkdown::LinkFilter m_filter;
    QList<InlineMarkdown::Run> m_runs;
    quint64 m_generation = 0;
    bool m_reading = false;
};

} // namespace vimsel
