/*
 * Answers substring searches over one text, using a bit set of its adjacent byte pairs to avoid
 * scans where it can.
 */
#include "server/SearchText.h"

#include <cstring>

namespace vimsel {

namespace {

// Below this the set would be larger than the text.
constexpr qsizetype indexedBytes = 8192;

unsigned pairOf(char first, char second)
{
    // "ab" gives 0x6162. The uchar casts keep bytes above 0x7F from turning negative.
    return unsigned(uchar(first)) << 8 | uchar(second);
}

} // namespace

SearchText::SearchText(QByteArray text)
    : m_text(std::move(text))
{
    if (m_text.size() < indexedBytes)
        return;
    // 65536 pairs at one bit each take 1024 words, 8 KiB.
    m_pairs.assign(65536 / 64, 0);
    const char* bytes = m_text.constData();
    for (qsizetype i = 0; i + 1 < m_text.size(); ++i) {
        const unsigned pair = pairOf(bytes[i], bytes[i + 1]);
        m_pairs[pair / 64] |= quint64(1) << (pair % 64);
    }
}

bool SearchText::contains(const QByteArray& needle) const
{
    if (needle.isEmpty())
        return true;
    if (!m_pairs.empty() && needle.size() >= 2) {
        // Having all pairs proves nothing for longer needles: "abxbc" holds "ab" and "bc" but not
        // "abc".
        for (qsizetype i = 0; i + 1 < needle.size(); ++i) {
            const unsigned pair = pairOf(needle[i], needle[i + 1]);
            if (!(m_pairs[pair / 64] >> (pair % 64) & 1))
                return false;
        }
        if (needle.size() == 2)
            return true;
    }
    return ::memmem(m_text.constData(), size_t(m_text.size()), needle.constData(), size_t(needle.size()));
}

} // namespace vimsel
