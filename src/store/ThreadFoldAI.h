#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

// What the running conversation summary needs of the AI service.
class ThreadFoldAI {
public:
    // The reply text, or the description of what failed.
    struct Reply {
        std::optional<QString> text;
        QString failure;
    };

    virtual ~ThreadFoldAI() = default;

    virtual bool canUseAI() const = 0;
    // The fold instructions, used as the system text.
    virtual QString instructions() const = 0;
    // One short completion (700 tokens, 180 s); fails at once when AI cannot
    // be used at that moment.
    virtual QCoro::Task<Reply> complete(QString system, QString user) = 0;
};

} // namespace vimsel
