#pragma once

#include "actions/documents/FileManagerView.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace vimsel::test {

// A file manager whose front window the test sets; counts the reads and
// can hold each read until the test lets it go.
class FakeFileManagerView final : public FileManagerView {
public:
    std::optional<Window> frontWindow(int maxSelected, std::chrono::milliseconds) override
    {
        ++reads;
        if (whileReading)
            whileReading();
        const std::lock_guard lock(m_mutex);
        if (!answers)
            return std::nullopt;
        Window shown = window;
        shown.selected = shown.selected.mid(0, maxSelected);
        return shown;
    }

    void show(const QString& folder, const QStringList& selected)
    {
        const std::lock_guard lock(m_mutex);
        window = {folder, selected};
    }

    std::atomic<int> reads = 0;
    bool answers = true;
    // Runs inside every read, before it answers.
    std::function<void()> whileReading;

private:
    std::mutex m_mutex;
    Window window;
};

} // namespace vimsel::test
