#pragma once

#include "kit/CopyOf.h"
#include "speech/CancellationError.h"
#include "speech/SpeechCapture.h"

#include "kit/Latch.h"

#include <memory>

#include <optional>

namespace vimsel::test {

// A take the test scripts: start opens "the microphone" at once, finish
// gives `result` (or throws `failure`), or waits until the test calls
// release() when `holdFinish` is set. cancel closes the microphone.
class FakeSpeechCapture final : public SpeechCapture {
    Q_OBJECT
public:
    QCoro::Task<void> start(QString localeID, QStringList vocabulary, QString deviceUID,
                            CaptureOptions options) override
    {
        ++starts;
        lastLocale = localeID;
        lastVocabulary = vocabulary;
        lastDevice = deviceUID;
        lastOptions = options;
        if (startFailure)
            throw DescribedError(*startFailure);
        running = true;
        co_return;
    }

    QCoro::Task<Result> finish() override
    {
        ++finishes;
        const int take = m_take;
        if (holdFinish) {
            const std::shared_ptr<Latch> latch = m_latch;
            co_await latch->wait();
        }
        if (take != m_take)
            throw CancellationError();
        running = false;
        if (failure)
            throw DescribedError(*failure);
        co_return copyOf(result);
    }

    void cancel() override
    {
        ++cancels;
        running = false;
        ++m_take;
        wake();
    }

    void release()
    {
        holdFinish = false;
        wake();
    }

    Result result;
    std::optional<QString> failure;
    std::optional<QString> startFailure;
    bool holdFinish = false;
    bool running = false; // the microphone is open
    int starts = 0;
    int finishes = 0;
    int cancels = 0;
    QString lastLocale;
    QStringList lastVocabulary;
    QString lastDevice;
    CaptureOptions lastOptions;

private:
    void wake()
    {
        std::exchange(m_latch, std::make_shared<Latch>())->open();
    }

    int m_take = 0;
    std::shared_ptr<Latch> m_latch = std::make_shared<Latch>();
};

} // namespace vimsel::test
