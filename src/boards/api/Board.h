#pragma once

#include <QString>

namespace vimsel {

// What is read of a board's JSON: its identity and title.
struct Board {
    QString id;
    QString title;

    bool operator==(const Board&) const = default;
};

} // namespace vimsel
