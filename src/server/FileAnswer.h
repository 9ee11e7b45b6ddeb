#pragma once

#include "server/ByteRange.h"
#include "server/HTTPResponse.h"
#include "store/ConfinedPath.h"

#include <QString>

#include <optional>

namespace vimsel {

// A file answer made on the server's thread: the head to write and the
// open file whose bytes follow it. The file is opened beneath its folder
// without passing a link or waiting on a FIFO, and only a regular file is
// served (ConfinedPath).
class FileAnswer {
public:
    FileAnswer() = default;
    FileAnswer(FileAnswer&& other) noexcept;
    FileAnswer& operator=(FileAnswer&& other) noexcept;
    FileAnswer(const FileAnswer&) = delete;
    FileAnswer& operator=(const FileAnswer&) = delete;
    ~FileAnswer();

    // 200 or 206 with the bytes `range` picks, 416 for a range the file
    // does not have, 404 {"error": "file missing"} when `file` is no
    // regular file.
    static FileAnswer prepare(const ConfinedPath& file, const QString& contentType,
                              const std::optional<QString>& range);

    HTTPResponse head;
    ByteRange bytes;
    // Hands the open file over (closed by whoever takes it); -1 when the
    // answer has no file bytes.
    int takeFile();

private:
    int m_fd = -1;
};

} // namespace vimsel
