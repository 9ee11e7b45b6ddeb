#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vimsel::test {

// A recording of real read speech with what was said.
struct SpeechClip {
    QString id;
    QString wavPath;
    QString transcript;
};

// The LibriVox clips of Debian's pocketsphinx-testdata; empty when missing.
QList<SpeechClip> libriVoxClips();

// The samples of a 16-bit PCM WAV file (first channel), and its rate.
struct WavSamples {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};
WavSamples readWav(const QString& path);

// Lower-case words without punctuation.
QStringList normalizedWords(const QString& text);

// Word-level edit distance summed over all pairs, divided by the number of
// reference words.
double wordErrorRate(const QStringList& references, const QStringList& hypotheses);

// What Debian's pocketsphinx_continuous hears in a file (its lines joined with
// blanks); a null string when the program cannot be run. Decoded once per
// clip and decoder, and kept in the build folder for later test processes.
QString referenceDecoderText(const QString& wavPath);

} // namespace vimsel::test
