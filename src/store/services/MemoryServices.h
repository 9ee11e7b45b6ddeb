#pragma once

#include <QCoroTask>

namespace vimsel {

// The assistant memory's sync with the account.
class MemorySync {
public:
    virtual ~MemorySync() = default;
    virtual QCoro::Task<> pullFromCloud() = 0;
};

} // namespace vimsel
