#include "cloud/KeyPieces.h"

#include <algorithm>

namespace vimsel {

QByteArray combineKeyPieces(const QByteArray& first, const QByteArray& second)
{
    const qsizetype size = std::min(first.size(), second.size());
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(first[i] ^ second[i]);
    return out;
}

} // namespace vimsel
