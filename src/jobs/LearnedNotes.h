#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What a helper's run leaves in tmp/learned.md, and the sentence of its
// result the helper remembers.
class LearnedNotes {
public:
    static constexpr qint64 tailBytes = 40960;
    static constexpr qsizetype lineLimit = 100;
    static constexpr qsizetype noteLimit = 500;
    static constexpr qsizetype sentenceLimit = 200;

    // The notes of the file's last bytes, in file order: list markers gone,
    // headings and empty items dropped, each cut to 500 characters.
    static QStringList read(const QByteArray& tail);
    // The first sentence of a text, at most 200 characters; none for a text
    // of only white space.
    static std::optional<QString> firstSentence(const QString& text);
};

} // namespace vimsel
