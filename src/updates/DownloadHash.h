#pragma once

#include <QByteArray>

#include <sodium.h>

namespace vimsel {

// The BLAKE2b-512 hash of a download, taken piece by piece as it arrives
// (the prehash a minisign signature signs).
class DownloadHash {
public:
    DownloadHash();

    void add(const char* data, qsizetype size);
    void add(const QByteArray& data) { add(data.constData(), data.size()); }
    // The hash; the object is spent afterwards.
    QByteArray finish();

    // The hash of a whole file read from `fd`; empty on a read error.
    static QByteArray ofFile(int fd);

private:
    crypto_generichash_state m_state;
};

} // namespace vimsel
