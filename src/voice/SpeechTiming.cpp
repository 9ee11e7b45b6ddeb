/*
 * Splits a text into words, weighs each one and turns the weights into seconds. words() does the
 * measuring; estimatedDuration() divides the total weight by a speaking rate, while cues() spreads
 * a given duration over the same weights. No state is kept between calls.
 */
#include "voice/SpeechTiming.h"

#include "kit/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace vimsel::SpeechTiming {

namespace {

// Grapheme index of every UTF-16 offset that starts a character.
int graphemeIndex(const QList<qsizetype>& boundaries, qsizetype offset)
{
    // An offset inside a cluster counts up to the next boundary: with boundaries 0, 2 and 3,
    // offset 1 gives index 1.
    const auto it = std::lower_bound(boundaries.begin(), boundaries.end(), offset);
    return int(it - boundaries.begin());
}

int pauseAfter(QStringView gap)
{
    // Sentence ends are looked for in the whole gap first, so they win over an earlier comma.
    for (const QChar c : gap) {
        if (c == u'.' || c == u'!' || c == u'?' || c == u'\u2026')
            return 4;
    }
    for (const QChar c : gap) {
        if (c == u',' || c == u';' || c == u':')
            return 2;
    }
    return 1;
}

double totalWeight(const QList<Word>& list)
{
    double sum = 0;
    for (const Word& w : list)
        sum += w.weight;
    return sum;
}

} // namespace

QList<Word> words(const QString& text)
{
    struct Range {
        qsizetype start;
        qsizetype end;
    };
    QList<Range> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = -1;
    for (qsizetype at = text.isEmpty() ? -1 : finder.position(); at != -1 && ranges.size() < maxWords;
         at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        // The end is handled before the start, since one boundary can close a word and open the
        // next.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            ranges.append({start, at});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }

    const QList<qsizetype> boundaries = Graphemes::boundaries(text);
    QList<Word> out;
    out.reserve(ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const qsizetype gapEnd = i + 1 < ranges.size() ? ranges[i + 1].start : text.size();
        Word w;
        w.startCount = graphemeIndex(boundaries, ranges[i].start);
        w.endCount = graphemeIndex(boundaries, ranges[i].end);
        const int pause = pauseAfter(QStringView(text).mid(ranges[i].end, gapEnd - ranges[i].end));
        // In "Hello, world." the weights are 5 + 2 = 7 and 5 + 4 = 9.
        w.weight = std::min(std::max(w.endCount - w.startCount, 1), 24) + pause;
        out.append(w);
    }
    return out;
}

double estimatedDuration(const QString& text, double speed)
{
    if (text.isEmpty())
        return 0;
    double rate = 14;
    // Rates run from 7 to 21 weight units a second; a speed that isn't finite keeps 14.
    if (std::isfinite(speed))
        rate = speed <= 0.5 ? 7.0 : 14.0 * std::min(speed, 1.5);
    return std::clamp(totalWeight(words(text)) / rate, 0.45, 300.0);
}

QList<Cue> cues(const QString& text, double duration)
{
    if (text.isEmpty())
        return {};
    const int length = int(Graphemes::count(text));
    const QList<Word> list = words(text);
    if (list.isEmpty())
        return {Cue{0, length}};
    // An unusable duration becomes 0, which puts all cues at time 0.
    const double d = std::isfinite(duration) && duration > 0 ? std::min(duration, 600.0) : 0.0;
    const double unit = d / std::max(totalWeight(list), 1.0);
    QList<Cue> out;
    out.reserve(list.size());
    double before = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const bool last = i + 1 == list.size();
        // A cue fires as its word begins: "Hello, world." over 1.6 s gives 5 characters at 0 s and
        // all 13 at 0.7 s.
        out.append({unit * before, last ? length : std::clamp(list[i].endCount, 0, length)});
        before += list[i].weight;
    }
    return out;
}

} // namespace vimsel::SpeechTiming
