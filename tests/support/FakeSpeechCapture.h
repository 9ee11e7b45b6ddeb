#pragma once

#include "kit/CopyOf.h"
#include "speech/DescribedError.h"
#include "speech/SpeechCapture.h"

#include <qcoro/qcorotimer.h>

#include <atomic>
#include <chrono>

namespace vimsel::test {

// A recogniser whose start and finish answer as the test says: at once,
// with an error, or only once released (a finish also gives up when
// cancelled).
class FakeSpeechCapture final : public SpeechCapture {
public:
    int starts = 0;
    int finishes = 0;
    int cancels = 0;
    std::atomic<int> audioEnds = 0;
    CaptureOptions options;
    QStringList vocabulary;
    std::optional<QString> startFailure;
    bool holdStart = false;
    bool holdFinish = false;
    Result result{QStringLiteral("hello there"), 2.0, std::nullopt};

    QCoro::Task<void> start(QString, QStringList terms, QString, CaptureOptions taken) override
    {
        ++starts;
        vocabulary = terms;
        options = taken;
        const std::optional<QString> failure = startFailure;
        while (holdStart)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (failure)
            throw DescribedError(*failure);
    }
    QCoro::Task<Result> finish() override
    {
        ++finishes;
        const int cancelled = cancels;
        while (holdFinish && cancels == cancelled)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (cancels != cancelled)
            throw DescribedError(QStringLiteral("cancelled"));
        // QCoro moves from an lvalue handed to co_return.
        Result answer = result;
        co_return copyOf(answer);
    }
    void cancel() override { ++cancels; }
    void endAudio() override { ++audioEnds; }

    void reportLevel(float level) { onLevel()(level); }
};

} // namespace vimsel::test
