#pragma once

#include <QByteArray>

#include <vector>

namespace vimsel {

// An item's search text (UTF-8 in lower case) and, when it is long, the
// set of byte pairs it holds: a needle with a pair the text lacks is ruled
// out without a scan, and a two-byte needle is answered by the set alone.
class SearchText {
public:
    SearchText() = default;
    explicit SearchText(QByteArray text);

    bool contains(const QByteArray& needle) const;

private:
    QByteArray m_text;
    // One bit per pair of bytes; empty for a short text, which is scanned.
    std::vector<quint64> m_pairs;
};

} // namespace vimsel
