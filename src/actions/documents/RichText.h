#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace vimsel {

// The plain text of rich-text files: rtf (and an rtfd's TXT.rtf) through
// unrtf, Word 97 documents through antiword, web archives through their
// property list's main resource. The tools get the file's absolute path as
// one argument and nothing else from the file.
class RichText {
public:
    // Time one tool may run, in milliseconds.
    static constexpr int toolTimeLimitMs = 5000;

    // The text of an rtf, rtfd, doc or webarchive file; `limit` characters
    // bound the bytes read from a tool (4 per character).
    static std::optional<QString> text(const QString& path, int limit, std::stop_token stop = {});

    // The standard output of `program`, at most `cap` bytes; none when it
    // cannot start, fails or runs past the time limit.
    static std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments, qint64 cap);

    // The plain text of an HTML document.
    static QString htmlText(const QString& html);
};

} // namespace vimsel
