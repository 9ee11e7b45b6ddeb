#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// The running summary of a Talk conversation's older turns, as kept in
// thread.json: {"summary": text, "through": seconds since 2001}, both
// required, written compact.
struct TalkThreadState {
    QString summary;
    // The newest exchange the summary covers; the distant past at first.
    QDateTime through = distantPast();

    // 0001-01-01 00:00:00 UTC on the old calendar, as the stored files know it.
    static QDateTime distantPast();

    QByteArray encode() const;
    static std::optional<TalkThreadState> decode(const QByteArray& bytes);

    bool operator==(const TalkThreadState&) const = default;
};

} // namespace vimsel
