#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// Cuts a streamed Talk reply into whole lines for TalkLine::parse. Tags
// written after a line's text ("SOURCE", "NEXT", "ACTION") become lines of
// their own, and a line's first mark tag moves to its front. One per turn,
// main thread.
class TalkLineSplitter {
public:
    // The lines this piece completed, in order.
    QStringList feed(const QString& piece);
    // The lines left in the buffer, which ends empty.
    QStringList finish();

    // One line as one or more lines; used by feed and finish.
    static QStringList separateTags(const QString& line);

    const QString& buffer() const { return m_buffer; }

private:
    // The text since the last line feed.
    QString m_buffer;
};

} // namespace vimsel
