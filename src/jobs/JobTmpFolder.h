#pragma once

#include "store/SafeFileReader.h"

#include <QByteArray>
#include <QString>

namespace vimsel {

// A job's tmp/ folder, opened once without following a link (a linked tmp/
// counts as absent): every file the agent writes there is looked at, read,
// removed or emptied relative to it, and none is ever followed or waited on.
class JobTmpFolder {
public:
    explicit JobTmpFolder(const QString& jobFolder);
    ~JobTmpFolder();
    JobTmpFolder(const JobTmpFolder&) = delete;
    JobTmpFolder& operator=(const JobTmpFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Whether anything (a link included) stands at that name.
    bool has(const char* name) const;
    SafeFileReader::Result read(const char* name, qint64 cap) const;
    // The last `tail` bytes of a regular file.
    SafeFileReader::Result readTail(const char* name, qint64 tail) const;
    bool remove(const char* name) const;
    // Puts an empty file in its place, atomically.
    bool empty(const char* name) const;
    // Replaces `name` with `bytes` in one atomic rename inside the folder,
    // private to the user; a link at the name is replaced, never followed.
    // Any name of up to 255 bytes can be written.
    bool write(const char* name, const QByteArray& bytes) const;

private:
    int m_fd = -1;
};

} // namespace vimsel
