#pragma once

#include <QIODevice>

#include <functional>

namespace vimsel::platform {

// The read-only device a QAudioSink pulls from: every read is answered by
// `fill`, which writes exactly `size` bytes.
class PullDevice final : public QIODevice {
public:
    using Fill = std::function<void(char* data, qint64 size)>;

    explicit PullDevice(Fill fill, QObject* parent = nullptr)
        : QIODevice(parent)
        , m_fill(std::move(fill))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (maxSize <= 0)
            return 0;
        m_fill(data, maxSize);
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Fill m_fill;
};

} // namespace vimsel::platform
