#pragma once

#include <QList>
#include <QString>

namespace vimsel {

// The modelled timing of a spoken line: word weights from their length and
// the punctuation after them, a duration estimate from the text and the
// speed, and the reveal cues. Character counts are grapheme clusters.
namespace SpeechTiming {

struct Word {
    int startCount = 0;
    int endCount = 0;
    double weight = 0;
};

struct Cue {
    double time = 0;
    int revealedCharacterCount = 0;
    bool operator==(const Cue&) const = default;
};

constexpr int maxWords = 512;

// The first 512 words of the text with their weights.
QList<Word> words(const QString& text);
// Seconds, 0.45...300 (0 for an empty text).
double estimatedDuration(const QString& text, double speed);
// One cue per word, the last one revealing the whole text.
QList<Cue> cues(const QString& text, double duration);

} // namespace SpeechTiming

} // namespace vimsel
