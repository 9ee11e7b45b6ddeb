#pragma once

#include "platform/FocusStatus.h"

#include <functional>
#include <optional>
#include <vector>

namespace vimsel::test {

// A Focus status with scripted answers. Records every reading and request;
// the test answers a request with answer().
class FakeFocusStatus final : public platform::FocusStatus {
public:
    Authorization authorizationStatus() override { return authorization; }

    void requestAuthorization(std::function<void(Authorization)> completion) override
    {
        ++requests;
        m_pending.push_back(std::move(completion));
    }

    std::optional<bool> isFocused() override
    {
        ++reads;
        return focused;
    }

    // The user's choice: completes every pending request with `status`.
    void answer(Authorization status)
    {
        authorization = status;
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& completion : pending)
            completion(status);
    }

    Authorization authorization = Authorization::NotDetermined;
    std::optional<bool> focused;
    int reads = 0;
    int requests = 0;

private:
    std::vector<std::function<void(Authorization)>> m_pending;
};

} // namespace vimsel::test
