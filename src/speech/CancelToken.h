#pragma once

#include <functional>
#include <memory>

namespace vimsel {

// Cancellation of one piece of asynchronous work, shared by the party that
// cancels and the work that listens. Copies share one state.
class CancelToken {
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;
    // Runs `handler` once when cancelled (at once, here, when it already
    // is). The handler runs on the cancelling thread. Returns an id for
    // removeHandler().
    int onCancel(std::function<void()> handler);
    void removeHandler(int id);

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace vimsel
