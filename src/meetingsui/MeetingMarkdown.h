#pragma once

#include "store/Meeting.h"

#include <QList>
#include <QString>

namespace vimsel {

// The Markdown a meeting is copied and exported as. Pure.
class MeetingMarkdown {
public:
    // One "**mm:ss Speaker:** text" paragraph per segment.
    static QString transcript(const QList<MeetingSegment>& segments);
    // The notes with whole-line bold labels as "## " headings; a leading
    // "Summary" label is dropped.
    static QString notes(const QString& notes);
    // "# Title", then the notes: what "Copy notes" copies.
    static QString meetingNotes(const Meeting& meeting);
    // The display title made safe as a file name on ext4 (without control
    // characters and bidirectional controls), and ".md".
    static QString fileName(const Meeting& meeting);
    // Title, notes when there are any, and the transcript.
    static QString document(const Meeting& meeting);
};

} // namespace vimsel
