#pragma once

#include "store/Recording.h"

#include <QString>

namespace vimsel {

class Preferences;

// A recording's media file, opened only beneath its folder: the folder
// itself may be reached through links (the user chose it), but the name
// may not leave it, pass through a link or name anything but a regular
// file, so a tampered record cannot serve another file (its folder is
// Recording::folder()). Any thread.
namespace RecordingFile {

// A read-only, close-on-exec, non-blocking descriptor of the regular file
// `name` beneath `folder`; -1 when there is none. Resolved by the kernel
// (openat2), else by walk().
// `size` gets its length.
int open(const QString& folder, const QString& name, qint64* size = nullptr);
// The same resolution part by part from the open folder `folderFd`, for
// kernels without openat2; ".." is refused outright.
int walk(int folderFd, const QString& name, qint64* size = nullptr);
// Whether `name` beneath `folder` is a regular file that open() would serve.
bool isServable(const QString& folder, const QString& name);

} // namespace RecordingFile

} // namespace vimsel
