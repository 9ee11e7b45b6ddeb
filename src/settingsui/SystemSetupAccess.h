#pragma once

#include "settingsui/api/SetupAccess.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

namespace vimsel {

namespace platform {
class AccessibilityTree;
class InputAccess;
} // namespace platform

// The access checks over the desktop: the sound server's inputs and the
// accessibility bus read on a pool thread (each may wait on a server), the
// X extensions asked directly. Main thread.
class SystemSetupAccess final : public QObject, public SetupAccess {
    Q_OBJECT

public:
    struct Sources {
        platform::InputAccess* input = nullptr;
        platform::AccessibilityTree* tree = nullptr;
        // Whether the sound server lists an input; any thread.
        std::function<bool()> microphone;
    };

    // Starts the first read at once.
    explicit SystemSetupAccess(Sources sources, QObject* parent = nullptr);

    bool microphone() override { return m_microphone; }
    bool keysAndTyping() override;
    bool accessibilityBus() override { return m_bus; }
    void refresh(std::function<void()> changed) override;

private:
    QCoro::Task<> read();

    Sources m_sources;
    bool m_microphone = false;
    bool m_bus = false;
    bool m_reading = false;
    // Whoever asked while a read was under way hears of its answer too.
    QList<std::function<void()>> m_waiting;
};

} // namespace vimsel
