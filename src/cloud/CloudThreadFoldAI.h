#pragma once

#include "store/ThreadFoldAI.h"

#include <functional>

namespace vimsel {

class CloudService;

// The running summary's AI over the account's completion endpoint.
class CloudThreadFoldAI final : public ThreadFoldAI {
public:
    static constexpr const char* promptID = "memory.fold";
    static constexpr int maxTokens = 700;

    // `render` gives a prompt template of the prompt bundle by id; empty when unknown.
    CloudThreadFoldAI(CloudService& cloud, std::function<QString(const QString& id)> render);

    bool canUseAI() const override;
    QString instructions() const override;
    QCoro::Task<Reply> complete(QString system, QString user) override;

    // The failure of a request made while no AI can be used.
    static QString unavailableText();

private:
    CloudService& m_cloud;
    std::function<QString(const QString&)> m_render;
};

} // namespace vimsel
