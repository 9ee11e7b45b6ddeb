/*
 * Supplies speech tests with recordings, the words spoken in them and a score for what a
 * recogniser heard. libriVoxClips() pairs transcript lines with recordings on disk, readWav()
 * turns a recording into samples, and wordErrorRate() compares texts once normalizedWords() has
 * levelled case and punctuation. referenceDecoderText() looks in a map shared by the threads of
 * the process, then in a file kept for other test processes, and runs the external decoder last.
 * Files that cannot be opened give empty results, not errors.
 */
#include "SpeechClips.h"

#include "TestPaths.h"


#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace vimsel::test {

QList<SpeechClip> libriVoxClips()
{
    const QDir dir(QStringLiteral("/usr/share/pocketsphinx/test/data/librivox"));
    QFile transcription(dir.filePath(QStringLiteral("transcription")));
    if (!transcription.open(QIODevice::ReadOnly))
        return {};
    // "<s> words </s> (id)"
    static const QRegularExpression line(QStringLiteral("^(.*)\\(([^()]+)\\)\\s*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QList<SpeechClip> clips;
    for (const QByteArray& raw : transcription.readAll().split('\n')) {
        // The first group is greedy, so only the last parentheses are the id: "<s> a (b) c </s>
        // (x-01)" gives the words "a (b) c" and the id "x-01". The empty piece behind the final
        // newline does not match and is skipped.
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(raw));
        if (!match.hasMatch())
            continue;
        QString words = match.captured(1);
        words.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>"));
        const QString id = match.captured(2).trimmed();
        const QString wav = dir.filePath(id + QStringLiteral(".wav"));
        if (QFile::exists(wav))
            clips.append({id, wav, words.simplified()});
    }
    return clips;
}

WavSamples readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return {};
    WavSamples wav;
    int channels = 1;
    qsizetype at = 12;
    // A chunk is a 4-byte id, a 4-byte little-endian size and then the body, so fewer than eight
    // bytes left cannot start another one.
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(data.constData() + at + 4));
        const qsizetype body = at + 8;
        // An oversized chunk ends the walk, except for "data", whose length is cut below to the
        // bytes that are there; a truncated recording still gives its samples.
        if (body + size > data.size() && id != "data")
            break;
        if (id == "fmt " && size >= 16) {
            // The lower bound of 1 keeps the frame division below from dividing by zero. The
            // format tag and sample width are not read: 16-bit PCM is up to the caller.
            channels = std::max<int>(1, qFromLittleEndian<quint16>(data.constData() + body + 2));
            wav.sampleRate = int(qFromLittleEndian<quint32>(data.constData() + body + 4));
        } else if (id == "data") {
            const qsizetype bytes = std::min(size, data.size() - body);
            // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames, read
            // at body offsets 0 and 4.
            const qsizetype frames = bytes / (2 * channels);
            wav.samples.resize(std::size_t(frames));
            for (qsizetype i = 0; i < frames; ++i)
                wav.samples[std::size_t(i)] =
                    qFromLittleEndian<qint16>(data.constData() + body + i * 2 * channels);
            break;
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a 5-byte
        // body at 20 puts the next chunk at 26, not 25.
        at = body + size + (size & 1);
    }
    return wav;
}

QStringList normalizedWords(const QString& text)
{
    // The straight apostrophe stays part of a word, so "Don't stop!" becomes "don't" and "stop"; a
    // typographic one counts as punctuation and splits the word.
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}' ]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString plain = text.toLower();
    plain.replace(notWord, QStringLiteral(" "));
    return plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {
// Levenshtein distance over whole words, in one row: after round i, row[j] is the distance from
// the first i words of a to the first j of b. For "the cat" against "the hat" the row goes 0 1 2,
// then 1 0 1, then 2 1 1, so the result is 1.
int editDistance(const QStringList& a, const QStringList& b)
{
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The old value has to be saved before it is overwritten: it is the diagonal neighbour
            // of the next column.
            const int above = row[std::size_t(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}
} // namespace

// A missing hypothesis counts as silence, one edit per reference word, and surplus hypotheses are
// ignored. Longer clips weigh more: 1 edit in 4 words and 2 edits in 1 word give 3 / 5 = 0.6.
// Inserted words can push the rate above 1.
double wordErrorRate(const QStringList& references, const QStringList& hypotheses)
{
    int edits = 0;
    int words = 0;
    for (qsizetype i = 0; i < references.size(); ++i) {
        const QStringList ref = normalizedWords(references[i]);
        const QStringList hyp = normalizedWords(i < hypotheses.size() ? hypotheses[i] : QString());
        edits += editDistance(ref, hyp);
        words += int(ref.size());
    }
    return words == 0 ? 0.0 : double(edits) / words;
}

namespace {

// Where the decoder's text of a clip is kept beside the build: named after
// the clip and the decoder, each file and its version.
QString keptDecodePath(const QString& wavPath)
{
    // Size and modification time stand for the version, so a replaced recording or decoder leads
    // to a new file name and the old text is no longer found.
    QCryptographicHash key(QCryptographicHash::Sha256);
    for (const QString& path : {wavPath, QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous"))}) {
        const QFileInfo file(path);
        key.addData(file.absoluteFilePath().toUtf8());
        key.addData(QByteArray::number(file.size()) + ' '
                    + QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + '\n');
    }
    return builtFile("VIMSEL_TEST_CACHE_DIR") + QStringLiteral("/reference-decodes/") + QString::fromLatin1(key.result().toHex())
           + QStringLiteral(".txt");
}

} // namespace

QString referenceDecoderText(const QString& wavPath)
{
    // The reference decoder is slow on a busy machine and says the same of
    // a clip every time: each clip is decoded once for all test processes.
    static std::mutex lock;
    static QHash<QString, QString> decoded;
    {
        // Held for the lookup only, so that a slow decode does not block other threads. Two
        // threads asking for the same new clip may both decode it; the later insert replaces the
        // earlier.
        std::lock_guard guard(lock);
        if (const auto it = decoded.constFind(wavPath); it != decoded.constEnd())
            return *it;
    }
    const QString kept = keptDecodePath(wavPath);
    QFile keptFile(kept);
    QString text;
    if (keptFile.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(keptFile.read(64 * 1024));
    } else {
        QProcess process;
        process.start(QStringLiteral("pocketsphinx_continuous"),
                      {QStringLiteral("-infile"), wavPath, QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
        // A failure returns before anything is stored, so the next call tries again.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {};
        text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        QDir().mkpath(QFileInfo(kept).absolutePath());
        // QSaveFile puts the file in place on commit, so another process finds a complete text or
        // none. If saving fails, the text is still returned.
        QSaveFile save(kept);
        if (save.open(QIODevice::WriteOnly)) {
            save.write(text.toUtf8());
            save.commit();
        }
    }
    std::lock_guard guard(lock);
    decoded.insert(wavPath, text);
    return text;
}

} // namespace vimsel::test
