#pragma once

#include "connectors/api/MCPAuth.h"

#include <QString>

#include <functional>

namespace vimsel::test {

// The text of the MCP OAuth failure `work` throws; empty when it throws none.
inline QString failureText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const MCPAuth::Failure& failure) {
        return failure.description();
    }
    return QString();
}

} // namespace vimsel::test
