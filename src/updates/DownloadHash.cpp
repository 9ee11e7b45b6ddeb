#include "updates/DownloadHash.h"

#include <unistd.h>

#include <cerrno>

namespace vimsel {

DownloadHash::DownloadHash()
{
    if (sodium_init() < 0)
        qFatal("libsodium did not start");
    crypto_generichash_init(&m_state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void DownloadHash::add(const char* data, qsizetype size)
{
    crypto_generichash_update(&m_state, reinterpret_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(size));
}

QByteArray DownloadHash::finish()
{
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&m_state, reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()));
    return hash;
}

QByteArray DownloadHash::ofFile(int fd)
{
    DownloadHash hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            return hash.finish();
        hash.add(buffer.constData(), got);
    }
}

} // namespace vimsel
