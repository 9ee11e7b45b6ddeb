#pragma once

#include "dictation/LocalModel.h"

namespace vimsel {

// Linux has no on-device language model: never available, every request fails.
class NoLocalModel final : public LocalModel {
public:
    bool isAvailable() const override { return false; }
    QString status() const override;
    void prewarm(const QString&) override {}
    QCoro::Task<QString> respond(QString instructions, QString prompt, int maxTokens,
                                 std::stop_token stop) override;
};

} // namespace vimsel
