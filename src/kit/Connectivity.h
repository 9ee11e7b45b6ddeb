#pragma once

#include "platform/NetworkPath.h"

#include <memory>
#include <mutex>

namespace vimsel {

class SerialQueue;

namespace platform {
class NetworkPathMonitor;
}

// Whether the machine is online now, for the whole process. Reads cost a
// lock and a load; they never wait for the network.
class Connectivity {
public:
    Connectivity() = delete;

    // Reads the shared State, starting it first. Any thread.
    static bool isOnline();

    // A usable path: satisfied, with DNS, IPv4 or IPv6, and a gateway. A
    // status the system cannot tell counts as online.
    static bool isUsable(const platform::NetworkPath& path);

    // Hands the shared State its monitor; only before the State is first
    // used (false afterwards). Without it the path is never known, which
    // counts as online.
    static bool install(std::unique_ptr<platform::NetworkPathMonitor> monitor);

    class State {
    public:
        static constexpr const char* queueLabel = "com.vimsel.app.connectivity";

        explicit State(std::unique_ptr<platform::NetworkPathMonitor> monitor);
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        // The process-wide State, made on first use and kept until exit.
        static State& shared();

        // Starts monitoring once; later calls return at once. Any thread.
        void start();
        bool online() const;
        // Blocks until path updates delivered so far have been stored.
        void waitForUpdates();

    private:
        struct Flags {
            mutable std::mutex lock; // guards started and online
            bool started = false;
            bool online = false;
        };

        std::shared_ptr<Flags> m_flags;
        std::unique_ptr<platform::NetworkPathMonitor> m_monitor;
        std::unique_ptr<SerialQueue> m_queue;
    };
};

} // namespace vimsel
