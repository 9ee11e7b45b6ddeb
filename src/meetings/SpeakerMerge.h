#pragma once

#include "meetings/api/MeetingRecorder.h"
#include "store/MeetingSegment.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace vimsel {

// Joins the two sides of a meeting when it ends: the microphone's echoes of
// the call are dropped, and call segments take the name of the caption
// speaker whose words they share. Pure; any thread.
class SpeakerMerge {
public:
    // The distinct lower-case runs of letters and numbers.
    static QSet<QString> wordSet(const QString& text);
    // "You" segments that more than 60% of their words repeat in an
    // overlapping (±1.5 s) call segment are echoes and dropped; the rest and
    // every call segment, stably sorted by start.
    static QList<MeetingSegment> merge(const QList<MeetingSegment>& mine, const QList<MeetingSegment>& others);
    // Each "Others" segment takes the speaker of the caption line within 8 s
    // of it that shares the most words with it, at least two.
    static QList<MeetingSegment> nameOthers(const QList<MeetingSegment>& segments,
                                            const QList<MeetingRecorder::CaptionLine>& captions,
                                            const QDateTime& startedAt);
};

} // namespace vimsel
