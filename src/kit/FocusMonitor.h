#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace vimsel {

namespace platform {
class FocusStatus;
}

// The Focus (do-not-disturb) reading with its 30 s cache and the access
// request made at most once per run. Main thread.
class FocusMonitor : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds cacheLifetime{30};

    explicit FocusMonitor(platform::FocusStatus& status, Clock clock = {}, QObject* parent = nullptr);

    // Asks for access to the Focus status unless the user already decided
    // or it was asked in this run. The cache is dropped once the answer is in.
    void requestAuthorization();
    // True while a Focus is on, false while none is, empty when unknown.
    std::optional<bool> currentState();

Q_SIGNALS:
    // The access request was answered and the cache dropped.
    void authorizationAnswered();

private:
    platform::FocusStatus& m_status;
    Clock m_clock;
    bool m_requestMade = false;
    std::optional<std::optional<bool>> m_cached;
    std::chrono::steady_clock::time_point m_cachedAt{};
};

// The process-wide monitor behind the two calls below, set at start-up.
void installFocusMonitor(FocusMonitor* monitor);
// Without an installed monitor: nothing is asked and the state is empty.
void requestFocusAuthorization();
std::optional<bool> currentFocusState();

} // namespace vimsel
