#pragma once

#include "platform/LocaleDateFormat.h"

namespace vimsel::test {

// A fixed English wording: "Saturday, 19 December 2026 at 08:05".
class FakeLocaleDateFormat final : public platform::LocaleDateFormat {
public:
    QString format(const QDateTime& moment, const QString&) override
    {
        return moment.toString(QStringLiteral("dddd, d MMMM yyyy 'at' HH:mm"));
    }
};

} // namespace vimsel::test
