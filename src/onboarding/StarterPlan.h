#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the welcome interview proposes: a helper, skills to research and
// first things to ask.
struct StarterPlan {
    struct NewHelper {
        QString name;
        QString role;
        QString symbol;
        QString instructions;
        bool operator==(const NewHelper&) const = default;
    };

    std::optional<NewHelper> helper;
    QStringList skills;
    QStringList tasks;

    bool operator==(const StarterPlan&) const = default;

    // From the AI's reply object; none when it holds no helper, skill or task.
    static std::optional<StarterPlan> read(const std::optional<QJsonObject>& object);
};

// The system prompt that asks the AI for a starter plan.
QString starterPlanPrompt();

} // namespace vimsel
