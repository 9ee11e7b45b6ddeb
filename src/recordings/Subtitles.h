#pragma once

#include "store/TranscriptSegment.h"

#include <QList>
#include <QString>

namespace vimsel {

// SubRip (.srt) text of a transcript. Pure; any thread.
class Subtitles {
public:
    // "HH:MM:SS,mmm", the milliseconds rounded half away from zero; hours
    // take more digits from 100 on. Not finite or negative counts as 0.
    static QString srtTimestamp(double seconds);
    // Numbered blocks separated by an empty line, each shown at least
    // 0.5 s; the empty text for no segments.
    static QString srtDocument(const QList<TranscriptSegment>& segments);
};

} // namespace vimsel
