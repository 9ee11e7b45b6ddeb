#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// Unpacks a verified release archive (tar, optionally xz- or gzip-packed)
// into a new folder: folders, regular files and links that stay inside the
// tree only. Devices, FIFOs, sockets, hard links, set-id bits, absolute or
// "../" paths, links that point out, and archives over the caps are refused
// whole. Runs on any thread.
class ReleaseArchive {
public:
    struct Limits {
        qint64 totalBytes = qint64(2) << 30;
        int entries = 50000;
        int pathLength = 1024;
    };
    struct Result {
        bool ok = false;
        QString reason; // for the log
    };

    // Unpacks `archive` into the existing empty folder `into`; `progress`
    // gets the share of the archive read so far (0…1). On failure `into`
    // may hold part of the tree: the caller removes it.
    static Result unpack(const QString& archive, const QString& into, const Limits& limits,
                         const std::function<void(double)>& progress);
};

} // namespace vimsel
