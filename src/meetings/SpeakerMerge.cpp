#include "meetings/SpeakerMerge.h"

#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

namespace {

const QString others = QStringLiteral("Others");

qsizetype shared(const QSet<QString>& words, const QSet<QString>& other)
{
    qsizetype count = 0;
    for (const QString& word : words)
        count += other.contains(word) ? 1 : 0;
    return count;
}

} // namespace

QSet<QString> SpeakerMerge::wordSet(const QString& text)
{
    const QStringList words = Graphemes::words(text.toLower());
    return QSet<QString>(words.begin(), words.end());
}

QList<MeetingSegment> SpeakerMerge::merge(const QList<MeetingSegment>& mine, const QList<MeetingSegment>& others)
{
    QList<QSet<QString>> otherWords;
    otherWords.reserve(others.size());
    for (const MeetingSegment& segment : others)
        otherWords.append(wordSet(segment.text));

    QList<MeetingSegment> result;
    for (const MeetingSegment& segment : mine) {
        const QSet<QString> words = wordSet(segment.text);
        const double size = double(std::max<qsizetype>(words.size(), 1));
        bool echo = false;
        for (qsizetype i = 0; i < others.size() && !echo; ++i) {
            const MeetingSegment& call = others[i];
            echo = call.start < segment.end + 1.5 && call.end > segment.start - 1.5
                && double(shared(words, otherWords[i])) / size > 0.6;
        }
        if (!echo)
            result.append(segment);
    }
    result.append(others);
    std::stable_sort(result.begin(), result.end(),
                     [](const MeetingSegment& a, const MeetingSegment& b) { return a.start < b.start; });
    return result;
}

QList<MeetingSegment> SpeakerMerge::nameOthers(const QList<MeetingSegment>& segments,
                                               const QList<MeetingRecorder::CaptionLine>& captions,
                                               const QDateTime& startedAt)
{
    if (captions.isEmpty())
        return segments;
    QList<double> offsets;
    QList<QSet<QString>> captionWords;
    for (const MeetingRecorder::CaptionLine& line : captions) {
        offsets.append(double(startedAt.msecsTo(line.time)) / 1000.0);
        captionWords.append(wordSet(line.text));
    }
    QList<MeetingSegment> named = segments;
    for (MeetingSegment& segment : named) {
        if (segment.speaker != others)
            continue;
        const QSet<QString> words = wordSet(segment.text);
        qsizetype best = -1;
        qsizetype bestCount = 0;
        for (qsizetype i = 0; i < captions.size(); ++i) {
            if (!(offsets[i] > segment.start - 8 && offsets[i] < segment.end + 8))
                continue;
            const qsizetype count = shared(words, captionWords[i]);
            if (count > bestCount) {
                best = i;
                bestCount = count;
            }
        }
        if (best >= 0 && bestCount >= 2)
            segment.speaker = captions[best].speaker;
    }
    return named;
}

} // namespace vimsel
