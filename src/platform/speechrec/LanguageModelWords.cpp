#include "platform/speechrec/LanguageModelWords.h"

#include <QFile>

#include <cstring>

namespace vimsel::platform::LanguageModelWords {

namespace {
constexpr QByteArrayView trieHeader("Trie Language Model");
// The word list of the largest models installed is well under a megabyte.
constexpr qint64 wordListLimit = 16 << 20;
constexpr qint64 dictionaryLimit = 64 << 20;

quint32 readLittleEndian(const char* bytes)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}
} // namespace

QSet<QByteArray> read(const QString& languageModel)
{
    QFile file(languageModel);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The header, the order and one count per order.
    const QByteArray head = file.read(trieHeader.size() + 1 + 4);
    if (head.size() < trieHeader.size() + 5 || !head.startsWith(trieHeader))
        return {};
    const quint32 unigrams = readLittleEndian(head.constData() + trieHeader.size() + 1);
    const qint64 size = file.size();
    const qint64 tail = std::min(size, wordListLimit);
    if (unigrams == 0 || !file.seek(size - tail))
        return {};
    const QByteArray bytes = file.read(tail);
    if (bytes.size() != tail || bytes.isEmpty() || bytes.back() != '\0')
        return {};
    // The list is the unigrams' names, each ending in a zero byte, after
    // its length in bytes: walk back over that many names, then find where
    // the first one starts.
    qsizetype at = bytes.size() - 1;
    quint32 ends = 0;
    for (; at >= 0; --at) {
        if (bytes[at] == '\0' && ++ends == unigrams)
            break;
    }
    if (at < 0)
        return {};
    for (qsizetype start = at; start >= 4 && at - start < 1024; --start) {
        if (start < at && bytes[start] == '\0')
            break;
        if (readLittleEndian(bytes.constData() + start - 4) != quint32(bytes.size() - start))
            continue;
        QSet<QByteArray> words;
        words.reserve(unigrams);
        for (const QByteArray& word : QByteArrayView(bytes).sliced(start).chopped(1).toByteArray().split('\0'))
            words.insert(word);
        return words;
    }
    return {};
}

QByteArray dictionaryFor(const QString& dictionary, const QSet<QByteArray>& words)
{
    QFile file(dictionary);
    if (words.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > dictionaryLimit)
        return {};
    const QByteArray all = file.readAll();
    QByteArray kept;
    kept.reserve(all.size());
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = QByteArrayView(all).sliced(from, end - from);
        from = end + 1;
        qsizetype wordEnd = 0;
        while (wordEnd < line.size() && line[wordEnd] != ' ' && line[wordEnd] != '\t')
            ++wordEnd;
        QByteArrayView word = line.first(wordEnd);
        // "read(2)" is the second pronunciation of "read".
        if (word.endsWith(')')) {
            const qsizetype open = word.lastIndexOf('(');
            if (open > 0)
                word = word.first(open);
        }
        if (!word.isEmpty() && words.contains(word.toByteArray())) {
            kept.append(line);
            kept.append('\n');
        }
    }
    return kept;
}

} // namespace vimsel::platform::LanguageModelWords
