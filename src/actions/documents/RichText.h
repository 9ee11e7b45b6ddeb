#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace vimsel {

// The plain text of rich-text files: rtf (and an rtfd's TXT.rtf) through
// unrtf, Word 97 documents through antiword and, for the short ones it
// refuses, catdoc; web archives through their property list's main
// resource. Only regular files are read. A tool is handed the opened file
// (its /proc path), runs under memory and processor limits as well as its
// time limit, and nothing else of the file reaches it.
class RichText {
public:
    // Time one tool may run, in milliseconds.
    static constexpr int toolTimeLimitMs = 5000;
    // A tool's address space and processor time.
    static constexpr qint64 toolMemoryBytes = 512LL * 1024 * 1024;
    static constexpr int toolProcessorSeconds = 5;

    // The text of an rtf, rtfd, doc or webarchive file; `limit` characters
    // bound the bytes read from a tool (4 per character).
    static std::optional<QString> text(const QString& path, int limit, std::stop_token stop = {});

    // The standard output of `program` run under the limits, at most `cap`
    // bytes; none when it cannot start, fails, runs past the time limit or
    // is stopped.
    static std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments, qint64 cap,
                                             std::stop_token stop = {});

    // The plain text of an HTML document.
    static QString htmlText(const QString& html);
};

} // namespace vimsel
